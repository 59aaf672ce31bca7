// libFuzzer target: the replay reader takes any bytes without crashing or claiming
// more than its bounds allow, and what it accepts writes back to the same frames.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/input/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ember::Replay replay;
    std::string error;
    if (!ember::ParseReplay(text, replay, error)) {
        if (!replay.frames.empty() || error.empty()) std::abort();  // a refusal says why and keeps nothing
        return 0;
    }
    if (replay.frames.size() > ember::Replay::kMaxFrames) std::abort();
    // The header is rebuilt by hand; the frames are what the writer must get right.
    std::string again = "emberstep-replay 1\nseed " + std::to_string(replay.seed) + "\nframe-time 0.5\n";
    for (const auto& f : replay.frames) ember::FormatReplayFrame(f, again);
    again += "end " + std::to_string(replay.frames.size()) + "\n";
    ember::Replay back;
    if (!ember::ParseReplay(again, back, error)) std::abort();
    if (back.frames != replay.frames || back.seed != replay.seed || !back.complete) std::abort();
    return 0;
}
