/*
 * Ages the shown line each frame and scales its alpha by that age; changed text starts again at 0.
 */
#include "game/bosses/BossLineFade.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace emberstep {

float BossLineFade::Strength() const {
    // At age 4.5 this is 1 - 0.5 / 1 = 0.5.
    return std::clamp(1.0f - (age_ - kHold) / kFade, 0.0f, 1.0f);
}

void BossLineFade::Update() {
    if (!line) return;
    if (alpha_ < 0) alpha_ = line->color.a;
    if (line->text != shown_) {
        shown_ = line->text;
        age_ = 0;
    } else if (age_ < kHold + kFade) {
        // Game time: a paused fight keeps its line.
        age_ += time().deltaTime;
    }
    line->color.a = alpha_ * Strength();
}

}  // namespace emberstep
