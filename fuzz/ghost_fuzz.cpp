// libFuzzer target: the reader of a kept endless ghost takes any bytes without
// crashing or keeping more than its bounds allow, and what it accepts writes back to
// the same ghost.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/world/GhostRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    emberstep::GhostRun run;
    std::string error;
    if (!emberstep::GhostRun::Parse(text, run, error)) {
        if (!run.path.empty() || error.empty()) std::abort();  // a refusal says why and keeps nothing
        return 0;
    }
    if (run.path.size() > emberstep::GhostRun::kMaxPoints || run.path.size() != run.replay.frames.size())
        std::abort();
    emberstep::GhostRun back;
    if (!emberstep::GhostRun::Parse(run.Serialize(), back, error)) std::abort();
    if (back.path != run.path || back.replay.frames != run.replay.frames ||
        back.replay.seed != run.replay.seed || back.difficulty != run.difficulty || back.score != run.score)
        std::abort();
    return 0;
}
