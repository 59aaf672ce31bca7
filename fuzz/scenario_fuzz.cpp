// libFuzzer target: the scenario parser takes any bytes without crashing (replays
// have replay_fuzz).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/Scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    emberstep_app::Scenario scenario;
    std::string error;
    if (emberstep_app::ParseScenario(text, "fuzz.scn", scenario, error)) {
        for (const auto& c : scenario.commands) (void)emberstep_app::WaitFrames(c, 1.0f / 121.0f);
    }
    return 0;
}
