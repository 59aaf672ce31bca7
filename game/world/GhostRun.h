#pragma once
// The best endless run of one difficulty, as kept beside the record: its replay
// (the run's seed, frame time and each frame's input) and the hero's path, one
// point per frame, which the ghost walks again in a later run on the same seed.
//
//   emberstep-ghost 1
//   difficulty 2
//   score 5230
//   stages E-1 E-2 E-3      the difficulty's stage pool, by name, when the run was made
//   points 2
//   p 0 0 1.5 -1            run seconds, x, y, facing (-1 left, 1 right)
//   p 0.008264462 0 1.49 -1
//   replay                  the rest is a replay file, one frame per point
//   emberstep-replay 1
//   seed 42
//   frame-time 0.008264463
//   f
//   f kd:44
//   end 2
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Replay.h"

namespace emberstep {

struct GhostPoint {
    double t = 0;  // seconds of the run's own (scaled) clock
    float x = 0, y = 0;
    int8_t facing = -1;
    bool operator==(const GhostPoint&) const = default;
};

class GhostRun {
public:
    static constexpr int kVersion = 1;
    // Half an hour at 121 frames a second: a longer best keeps its first half hour,
    // after which its ghost is gone.
    static constexpr std::size_t kMaxPoints = std::size_t(121) * 60 * 30;
    // Far above a full file of that many points with busy input (about 20 MB).
    static constexpr std::size_t kMaxFileBytes = std::size_t(48) << 20;
    static constexpr int32_t kFirstDifficulty = 1;  // Easy
    static constexpr int32_t kLastDifficulty = 3;   // Hard
    // Far beyond any stage's height or width: a point past it is not ours.
    static constexpr float kMaxCoordinate = 1.0e6f;
    static constexpr float kMaxScore = 1.0e9f;

    // A pool of more stages, or a name longer than this, is not one the game wrote.
    static constexpr std::size_t kMaxStages = 64;
    static constexpr std::size_t kMaxStageName = 64;

    int32_t difficulty = kFirstDifficulty;
    float score = 0;
    // The stages the run picked among: the same seed climbs the same stages only from
    // the same pool, so a ghost of another pool (the content changed) does not race.
    std::vector<std::string> stages;
    // Seed, frame time and one input frame per point.
    ember::Replay replay;
    std::vector<GhostPoint> path;

    std::string Serialize() const;
    // Reads a whole ghost file; false with a reason naming the line or the field and
    // its limit. Never throws, whatever the bytes.
    static bool Parse(std::string_view text, GhostRun& out, std::string& error);

    // A stage's name as the file keeps it: one word (blanks become '_'), at most
    // kMaxStageName characters.
    static std::string StageKey(std::string_view name);

    // The file of a difficulty's ghost in the settings folder: "EndlessGhost1.ghost".
    static std::string FileName(int32_t difficulty);

    // The point shown at run time t: the last one at or before t; -1 before the first
    // and past the end of the path (the ghost is gone then).
    long PointAt(double t) const;
    // Where the ghost is drawn at t, from point k = PointAt(t): between k and the next
    // point in proportion to the time, so a run played at another frame rate still
    // sees it move smoothly; exactly point k at its own time.
    GhostPoint PoseAt(double t, long k) const;
};

}  // namespace emberstep
