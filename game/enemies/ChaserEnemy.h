#pragma once
// The elite that hovers beside the hero and sweeps a laser after him; only the
// hero's daggers hurt it.
#include "engine/core/Routine.h"
#include "game/enemies/EliteEnemy.h"

namespace emberstep {

class ChaserEnemy : public EliteEnemy {
public:
    static constexpr PoolKind kPoolKind = PoolKind::Chaser;
    static constexpr float kWatchSnap = 100;  // turning rate while waiting to be seen
    static constexpr float kWatchLag = 0.5f;  // turning rate while attacking

    ember::GameObject* Core = nullptr;
    ember::GameObject* InnerProtector = nullptr;
    ember::GameObject* OuterProtector = nullptr;
    float watchSpeed = kWatchSnap;
    ember::GameObject* LazerWarning = nullptr;
    ember::Animator* Lazer = nullptr;

    ChaserEnemy();
    void ReadyForAttack() override;
    void Attack() override;
    void LazerAttack();
    ember::Routine LazerAttacking();
    void OnDisable() override;

protected:
    int StartHealth() const override { return 15; }
    bool HurtBy(HitBy shot) const override { return shot == HitBy::Dagger; }
    float FirstAttackDelay() const override { return 0; }
    float AttackPeriod() const override { return 3; }
    void Watch(float b) override;
};

}  // namespace emberstep
