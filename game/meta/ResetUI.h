#pragma once
// The reset window: eleven presses of its button erase the progress. Each of the
// first ten only counts and shakes the screen; the eleventh starts the reset,
// which ends in the reset scene and from there a fresh start of the game.
#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace ember {
class Button;
class UIImage;
}  // namespace ember

namespace emberstep {

class ResetUI : public ember::Component {
public:
    static constexpr int32_t kPressesBeforeReset = 10;  // the press after these resets
    static constexpr float kWarnShakeTime = 0.05f;
    static constexpr float kWarnShakeStrength = 0.5f;
    static constexpr float kResetShakeTime = 2.5f;
    static constexpr float kResetShakeStrength = 2.5f;
    static constexpr float kExplosionWait = 1;
    static constexpr float kCoverFade = 2.5f;
    static constexpr float kCoverWait = 3;
    static constexpr float kRewrittenWait = 1.5f;

    // Where the reset stands: Idle, then the shake, the cover, the record rewritten,
    // the reload asked for.
    enum class Phase : int { Idle = 0, Shaking = 1, Covering = 2, Rewritten = 3, Reloading = 4 };

    std::vector<ember::Button*> Buttons;  // disabled once the reset starts (the reset button among them)
    ember::UIImage* Cover = nullptr;      // its parent stays hidden until the reset
    int32_t SureCount = 0;

    void OnEnable() override;
    // Escape and the pad's B leave the window, unless the reset runs.
    void Update() override;

    void ClickReset();
    ember::Routine Resetting();

    Phase phase() const { return phase_; }
    void DumpState(nlohmann::json& out) const;

private:
    Phase phase_ = Phase::Idle;
};

}  // namespace emberstep
