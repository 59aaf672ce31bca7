#pragma once
// The one projectile of the game: enemy shots, the hero's daggers and parried
// shots flying back. Moves in steps scheduled 0.01 s apart, each by the frame's
// time, along its own negative x axis.
#include "engine/core/Component.h"
#include "engine/core/ObjectHandle.h"
#include "game/flow/Pooled.h"
#include "game/world/Hittable.h"

namespace ember {
class CircleCollider2D;
class GameObject;
class SpriteRenderer;
struct Sprite;
}  // namespace ember

namespace emberstep {

enum class FireType { Aiming = 0, Guided = 1 };

class Bullet : public Hittable {
public:
    static constexpr PoolKind kPoolKind = PoolKind::Bullet;

    static constexpr float kStepPeriod = 0.01f;
    static constexpr float kStepRate = 160;  // Move per second of frame time
    static constexpr float kEnemyRadius = 0.05f;
    static constexpr float kHeroRadius = 0.25f;
    static constexpr float kDaggerRadius = 0.5f;
    static constexpr float kDaggerSize = 2.0f;  // hero shots larger than this are daggers
    static constexpr float kDrawnSize = 0.42f;  // the sprite's size before the shot's scale

    FireType fireType = FireType::Aiming;
    // Weak: the shooter or the target may be pooled, reused or freed while the shot flies.
    ember::ObjectHandle Shooter;
    ember::ObjectHandle Target;
    float Size = 1;
    float Speed = 1;
    float remaingTime = 1;
    bool Parryable = true;
    float Count = 0;
    float Move = 0;
    bool Visible = false;
    ember::SpriteRenderer* spriteRenderer = nullptr;
    const ember::Sprite* bulletSprite = nullptr;
    const ember::Sprite* explosionSprite = nullptr;
    ember::CircleCollider2D* collider = nullptr;
    bool Parryed = false;
    bool penerateWall = false;

    Bullet();
    // Aimed form: flies at (Aiming) or homes on (Guided) newTarget.
    void SetFire(FireType type, float size, float speed, float time, bool penetrate, bool parryable,
                 ember::GameObject* newShooter, ember::GameObject* newTarget, const ember::Sprite* sprite);
    // Angle form: flies along heading `degree` (towards (-cos, -sin) of it).
    void SetFire(float size, float speed, float time, bool penetrate, ember::GameObject* newShooter,
                 float degree, const ember::Sprite* sprite);
    void SetCollider(float radius);
    void Parry();
    // The sword parries an enemy shot.
    bool OnHit(const Hit& hit) override;
    void AimShooting();
    void GuidedShooting();

    void OnEnable() override;
    void OnTriggerEnter2D(ember::Collider2D& other) override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    // Cancels its steps and goes back to GameManager::BulletPool.
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

private:
    void Fire(FireType type, float size, float speed, float time, bool penetrate, ember::ObjectHandle shooter,
              ember::ObjectHandle target, const ember::Sprite* sprite);
    void SetOwnership(bool hero, bool dagger);
    void Burst(float size);
    void Step();
};

}  // namespace emberstep
