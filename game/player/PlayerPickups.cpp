// What the drop items do to the hero when he takes them: gems feed the run's
// counter, the combo, the score and the flight gauge; hearts and special charges
// top up what he carries.
#include <algorithm>
#include <cmath>

#include "game/flow/GameManager.h"
#include "game/player/Player.h"

namespace emberstep {

void Player::GetGem(int gemAmount) {
    GameManager* gm = GameManager::instance;
    if (gm) gm->RunGems += gemAmount;
    // Raised first and clamped after: a gem after a quiet spell (the multiplier has
    // decayed below 1) still scores the base 10, a long fast chain at most 40.
    const float gain = float(gemAmount) * kGemBonusGain * time().deltaTime;
    gemBonus = ember::mathf::Clamp(gemBonus + gain, kGemBonusMin, kGemBonusMax);
    // Halves go to the even neighbour, as the multiplier's steps land on them.
    if (gm) gm->RunScore += std::nearbyint(gemBonus * kGemScore);
    if (gm) gm->PlayGemSound(gemBonus);
    const int flyingData = gm ? gm->flyingData : 0;
    if (!Wingged && flyingGauage < kFullGauge && flyingData >= kGaugeRefillLevel) {
        // Counted in whole gems: a thousand float steps of 0.1 add up to just under
        // 100, and a gauge short of full never lets him fly.
        const float gems = float(GameManager::FlyingGaugeChargeRequired);
        const float charged = std::nearbyint(flyingGauage * gems / kFullGauge) + float(gemAmount);
        flyingGauage = ember::mathf::Clamp(charged * kFullGauge / gems, 0.0f, kFullGauge);
    }
    if (gm) gm->PlayerUIUpdate();
}

void Player::HealthRecover() {
    Health = std::min(Health + GameManager::HealthItemRecovery, maxHealth);
    if (GameManager* gm = GameManager::instance) gm->PlayerUIUpdate();
}

void Player::SpecialAttackCharge() {
    if (specialAttackCount < kMaxSpecialAttackCount) specialAttackCount += 1;
    if (GameManager* gm = GameManager::instance) gm->PlayerUIUpdate();
}

}  // namespace emberstep
