#pragma once
// The ghost of the best endless run: a translucent copy of the hero that walks the
// path of that difficulty's best run again, frame by frame, while a new run on the
// same seed is played. It is drawn only: no body, no collider, nothing in the run
// reads it. It also records every endless run (the input and the hero's path) so
// that a new best can be kept beside the record, in a file of its own.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/world/GhostRun.h"

namespace ember {
class GameObject;
class SpriteRenderer;
class Text;
}  // namespace ember

namespace emberstep {

class GameManager;

class Ghost : public ember::Component {
public:
    // The hero's colour, this see-through.
    static constexpr float kAlpha = 0.5f;
    static constexpr int32_t kOn = 1;
    static constexpr int32_t kOff = 0;

    GameManager* gm = nullptr;
    // The figure, a child shown only while it races; its parts are tinted by the
    // hero's colour at kAlpha, the eyes keep theirs.
    ember::GameObject* figure = nullptr;
    std::vector<ember::SpriteRenderer*> tinted;

    // Whether the ghost races along (the options' switch; kept in the settings).
    bool option = true;
    // The switch's caption in the options window: "On" or "Off".
    ember::Text* optionCaption = nullptr;
    static constexpr const char* kOnTerm = "Options/Ghost On";
    static constexpr const char* kOffTerm = "Options/Ghost Off";

    void Awake() override;
    void LateUpdate() override;

    // Reads the switch from the settings (on when missing; other values are reported).
    void LoadOption();
    // Sets the switch and keeps it in the settings at once.
    void SetOption(bool on);
    void ShowOption() const;

    // A new endless run of `difficulty` is about to pick its first stage: seeds the
    // generation. With the switch on and a sound ghost kept for the difficulty, its
    // seed, so the run climbs the best run's stages beside its ghost; otherwise a
    // fresh seed drawn from the generation source, so runs keep their variety.
    // `pool` names the stages the run picks among.
    void SeedRun(int32_t difficulty, const std::vector<std::string>& pool);
    // The run's seed and whether a ghost was found for it: the ghost races only a run
    // on its own seed. Called by SeedRun; also usable to start a run on any seed.
    void BeginRun(int32_t difficulty, uint64_t seed, const std::vector<std::string>& stages = {});
    // The run just set the best score of its difficulty: its recording is kept as that
    // difficulty's ghost (replacing the file atomically).
    void KeepBest(float score);

    // The stored ghost of a difficulty, or nothing (missing, refused as damaged, or
    // unreadable: each reported in the log).
    std::optional<GhostRun> Load(int32_t difficulty);
    std::string PathOf(int32_t difficulty) const;

    // ---- state, for tests and the dump ----
    bool racing() const { return bool(ghost_); }
    bool shown() const;
    const GhostRun& recording() const { return recording_; }
    const std::optional<GhostRun>& ghostRun() const { return ghost_; }
    double runTime() const { return t_; }
    uint64_t runSeed() const { return recording_.replay.seed; }
    long pointShown() const { return shownPoint_; }

private:
    void Show(bool on);
    void Place(const GhostPoint& p);

    enum class Phase { Idle, Waiting, Running, Over };
    Phase phase_ = Phase::Idle;
    GhostRun recording_;
    std::optional<GhostRun> ghost_;
    double t_ = 0;
    long shownPoint_ = -1;
    bool shown_ = false;
    // A difficulty whose file could not be read or kept aside: never written over.
    std::array<bool, GhostRun::kLastDifficulty + 1> keepOff_{};
};

}  // namespace emberstep
