#pragma once
// A flying spirit without a weapon: still at level 0, circling at levels 1 to 3,
// homing in on the hero at level 4.
#include "engine/core/Math.h"
#include "game/enemies/BaseEnemy.h"

namespace emberstep {

class SpiritEnemy : public BaseEnemy {
public:
    static constexpr PoolKind kPoolKind = PoolKind::Spirit;
    static constexpr int kScorePerLevel = 200;
    static constexpr float kStepRate = 320;  // per-step moves are scaled to this many steps a second
    static constexpr float kTurnRate = 24;   // degrees turned per unit of Move and step
    static constexpr float kHomingAcceleration = 0.005f;
    static constexpr float kHomingLevel = 4;  // the level that homes in instead of circling

    float Speed = 2;
    float MaxMove = 0.02f;
    float Move = 0;
    ember::GameObject* Head = nullptr;
    ember::GameObject* Trail = nullptr;
    float prevMove = 0;
    float prevTimeScale = 1;

    void SetEnemy(float level) override;
    void Update() override;
    void Disappear() override;

protected:
    // Summoned spirits (level 4) are not counted among the enemies met.
    bool CountsAsMet() const override { return Level <= 3; }
};

}  // namespace emberstep
