#pragma once
// What the three elites share: released from the dead end, they hang beside or
// above the hero, show a health bar, take several hits with a short invincibility
// after each, and always pay their reward when killed.
#include "game/enemies/BaseEnemy.h"

namespace ember {
class Collider2D;
class Transform;
}  // namespace ember

namespace emberstep {

class EliteEnemy : public BaseEnemy {
public:
    static constexpr float kEliteLevel = 10;
    static constexpr int kGem = 100;
    static constexpr int kScore = 3750;
    static constexpr float kInvincibleTime = 0.25f;  // seconds after a hit
    static constexpr float kReadyPoll = 0.1f;        // seconds between checks for being seen
    static constexpr float kGemScatter = 7.5f;       // radius of the gem shower at death

    ember::Collider2D* Collider = nullptr;
    bool isAlive = false;
    bool isInvincible = false;
    ember::Transform* HealthBarTransform = nullptr;
    float initialHealth = 0;
    float initialScaleX = 1;
    float followSpeedX = 7.5f;
    float followSpeedY = 5;
    float XLimit = 10;
    float YLimit = 10;
    int attacksMade = 0;  // attacks of this life, strong ones included

    EliteEnemy();
    void Awake() override;
    // The level is not used: elites always play at level 10.
    void SetEnemy(float level) override;
    void Update() override;
    void TakeDamage(int Damage) override;
    // Elites leave only through their own death (DisapperEndEvent).
    void Disappear() override {}
    void OnDisable() override;

    virtual void ReadyForAttack();
    virtual void Attack() {}
    void EndInvinciblity();
    void UpdateHealthBar();
    void GemDropEvent();
    void ItemDropEvent();
    void DisapperEndEvent();

protected:
    // Per kind: starting health, whether a hit plays the hit sound, which hero
    // shots hurt it, and its attack timing.
    virtual int StartHealth() const = 0;
    virtual bool PlaysHitSound() const { return true; }
    virtual bool HurtBy(HitBy shot) const { return shot == HitBy::Shot || shot == HitBy::Dagger; }
    virtual float FirstAttackDelay() const = 0;
    virtual float AttackPeriod() const = 0;
    // Turns the kind's parts; b is the direction from the hero to the elite, in degrees.
    virtual void Watch(float /*b*/) {}
    float HeroPower() const;
    void ShotBy(HitBy shot) override;
    // Elites ignore the dead end: they were born in it.
    void ReachedByDeadEnd() override {}
};

}  // namespace emberstep
