// libFuzzer target: the scenario parser and the replay reader take any bytes
// without crashing, and what the replay reader accepts writes back to the same frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/Scenario.h"
#include "engine/input/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    emberstep_app::Scenario scenario;
    std::string error;
    if (emberstep_app::ParseScenario(text, "fuzz.scn", scenario, error)) {
        for (const auto& c : scenario.commands) (void)emberstep_app::WaitFrames(c, 1.0f / 121.0f);
    }

    ember::Replay replay;
    if (ember::ParseReplay(text, replay, error)) {
        // The header is rebuilt by hand; the frames are what the writer must get right.
        std::string again = "emberstep-replay 1\nseed " + std::to_string(replay.seed) + "\nframe-time 0.5\n";
        std::string frames;
        for (const auto& f : replay.frames) ember::FormatReplayFrame(f, frames);
        ember::Replay back;
        if (!ember::ParseReplay(again + frames, back, error)) std::abort();
        if (back.frames != replay.frames) std::abort();
    }
    return 0;
}
