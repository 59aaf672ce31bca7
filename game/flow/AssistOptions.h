#pragma once
// The assists a player may switch on in the options: a slower game, one more
// jump in the air, and flight that lasts while its button is held. They belong to
// the device, like the other options; a run played with any of them is marked as
// assisted, and its endless score is kept apart from the unassisted best.
#include <array>
#include <cstdint>

namespace ember {
class SettingsStore;
}

namespace emberstep {

class AssistOptions {
public:
    // Game speeds offered, in percent of the game's own; the first is the default.
    static constexpr std::array<int32_t, 3> kSpeeds{100, 80, 60};

    int32_t speedPercent = kSpeeds[0];
    bool extraJump = false;
    bool holdToFly = false;

    bool Any() const { return speedPercent != kSpeeds[0] || extraJump || holdToFly; }
    // The clock's scale during a run: the frame's time shrinks, the physics step does not.
    float TimeScale() const { return float(speedPercent) / 100.0f; }
    // Mid-air jumps beyond the second one.
    int ExtraJumps() const { return extraJump ? 1 : 0; }
    // The next speed of the list, after the last the first again.
    void StepSpeed();

    // Reads the three keys. A missing one is written with its default; a value
    // that is not one the options offer is reported (naming the key and what is
    // allowed), taken as the default and written anew. True when the store changed.
    bool Load(ember::SettingsStore& store);
    void Save(ember::SettingsStore& store) const;
};

}  // namespace emberstep
