// libFuzzer target: animator controllers. Any bytes parse without crashing, and
// a controller that is accepted is one the animator can play: states with a
// positive length, keys and events in time order, every index in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/anim/AnimatorController.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto c = ember::AnimatorController::FromText(text, error);
    if (!c) {
        if (error.empty() || error.size() > 400) std::abort();  // a reason, and a short one
        return 0;
    }
    const int states = int(c->states.size());
    if (states == 0 || c->defaultState < 0 || c->defaultState >= states) std::abort();
    for (const ember::AnimState& s : c->states) {
        if (!(s.length > 0)) std::abort();
        for (std::size_t i = 1; i < s.events.size(); ++i)
            if (s.events[i].time < s.events[i - 1].time) std::abort();
        for (const ember::AnimTrack& t : s.tracks)
            for (std::size_t i = 1; i < t.keys.size(); ++i)
                if (t.keys[i].time < t.keys[i - 1].time) std::abort();
    }
    for (const ember::AnimTransition& t : c->transitions) {
        if (t.from < -1 || t.from >= states || t.to < 0 || t.to >= states) std::abort();
        for (const ember::AnimCondition& cond : t.conditions)
            if (cond.parameter < 0 || cond.parameter >= int(c->parameters.size())) std::abort();
    }
    return 0;
}
