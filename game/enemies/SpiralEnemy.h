/*
 * Fills in the health, timing and attack that EliteEnemy's life cycle asks for, and sets the
 * figures of its bullets.
 */
#pragma once
// The elite that hovers beside the hero and fires rings of 36 penetrating bullets.
#include "game/enemies/EliteEnemy.h"

namespace emberstep {

class SpiralEnemy : public EliteEnemy {
public:
    static constexpr PoolKind kPoolKind = PoolKind::Spiral;
    static constexpr int kRingBullets = 36;
    static constexpr float kBulletSize = 2.5f;
    static constexpr float kBulletSpeed = 5;
    static constexpr float kBulletTime = 7.5f;
    static constexpr float kBulletRadius = 0.25f;

    const ember::Sprite* attackIcon = nullptr;
    ember::GameObject* Core = nullptr;

    SpiralEnemy();
    void Attack() override;

protected:
    // A hero of power 1 needs three hits, one of power 3 or more a single hit.
    int StartHealth() const override { return 3; }
    bool PlaysHitSound() const override { return false; }
    // Counted from the moment the elite is found visible, not from its release.
    float FirstAttackDelay() const override { return 2.5f; }
    float AttackPeriod() const override;
    void Watch(float b) override;
};

}  // namespace emberstep
