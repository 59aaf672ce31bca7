#include "game/world/Bullet.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/world/WorldCalls.h"

namespace emberstep {

namespace {
// Heading that makes a bullet at `from` travel towards `to` along its negative x axis.
float AimAngle(ember::Vec3 from, ember::Vec3 to) {
    return std::atan2(from.y - to.y, from.x - to.x) * ember::kRad2Deg;
}
}  // namespace

Bullet::Bullet() {
    Bind("AimShooting", &Bullet::AimShooting);
    Bind("GuidedShooting", &Bullet::GuidedShooting);
}

void Bullet::OnEnable() {
    Parryable = true;
    Parryed = false;
}

void Bullet::SetCollider(float radius) {
    if (collider) collider->SetRadius(radius);
    // An enemy shot must never hurt outside what the player sees of it: its glow grows to
    // cover a wide hit circle (a spiral's or a ring's), and shrinks back on the next use.
    if (spriteRenderer && gameObject()->CompareTag(tag::EnemyBullet)) {
        const float drawn = std::max(kDrawnSize, 2 * radius);
        spriteRenderer->size = {drawn, drawn};
    }
}

void Bullet::SetOwnership(bool hero, bool dagger) {
    static const int kHeroShots = ember::Layers::NameToLayer(layer::PlayerOnlyFilter);
    static const int kEnemyShots = ember::Layers::NameToLayer(layer::OtherFilter);
    GameManager* gm = GameManager::instance;
    ember::GameObject* go = gameObject();
    if (hero) {
        go->SetTag(dagger ? tag::PlayerSpecial : tag::PlayerBullet);
        go->SetLayer(kHeroShots);
        if (spriteRenderer && gm) spriteRenderer->color = gm->PlayerColor.min;
        SetCollider(dagger ? kDaggerRadius : kHeroRadius);
    } else {
        go->SetTag(tag::EnemyBullet);
        go->SetLayer(kEnemyShots);
        if (spriteRenderer && gm) spriteRenderer->color = gm->EnemyColor.min;
        SetCollider(kEnemyRadius);
    }
}

void Bullet::SetFire(FireType type, float size, float speed, float time, bool penetrate, bool /*parryable*/,
                     ember::GameObject* newShooter, ember::GameObject* newTarget,
                     const ember::Sprite* sprite) {
    // The parryable flag is not used: every bullet can be parried once per trip out of the pool.
    Fire(type, size, speed, time, penetrate, ember::ObjectHandle(newShooter), ember::ObjectHandle(newTarget),
         sprite);
}

void Bullet::Fire(FireType type, float size, float speed, float time, bool penetrate,
                  ember::ObjectHandle shooter, ember::ObjectHandle target, const ember::Sprite* sprite) {
    SetCollider(kEnemyRadius);
    fireType = type;
    Size = size;
    transform()->SetLocalScale({size, size, 1});
    penerateWall = penetrate;
    Speed = speed;
    remaingTime = time;
    Shooter = std::move(shooter);
    Target = std::move(target);
    bulletSprite = sprite;
    if (spriteRenderer) {
        spriteRenderer->sprite = sprite;
        spriteRenderer->SetEnabled(true);
    }
    SetOwnership(Parryed, false);
    Count = remaingTime * 100;
    Move = Speed / 100;
    if (fireType == FireType::Guided) {
        GuidedShooting();
    } else {
        // A target already gone leaves the heading as it is.
        if (const ember::GameObject* t = Target.Get(); t && t->activeInHierarchy())
            transform()->SetRotation(AimAngle(transform()->position(), t->transform()->position()));
        AimShooting();
    }
}

void Bullet::SetFire(float size, float speed, float time, bool penetrate, ember::GameObject* newShooter,
                     float degree, const ember::Sprite* sprite) {
    fireType = FireType::Aiming;
    Size = size;
    transform()->SetLocalScale({size, size, 1});
    Speed = speed;
    remaingTime = time;
    penerateWall = penetrate;
    Parryable = true;
    Shooter = ember::ObjectHandle(newShooter);
    Target.Reset();
    bulletSprite = sprite;
    if (spriteRenderer) {
        spriteRenderer->sprite = sprite;
        spriteRenderer->SetEnabled(true);
    }
    GameManager* gm = GameManager::instance;
    const bool hero = Parryed || (gm && newShooter && newShooter == gm->playerObject);
    SetOwnership(hero, hero && size > kDaggerSize);
    Count = remaingTime * 100;
    Move = Speed / 100;
    transform()->SetRotation(degree);
    AimShooting();
}

void Bullet::Parry() {
    if (!Parryable) return;
    CancelInvoke();
    Parryed = true;
    Parryable = false;
    // Back at whoever fired it, three times faster, with its full lifetime again.
    // The handles travel as they are: a shooter that has since gone back to its pool
    // (and perhaps come out again as another enemy) is not chased.
    ember::ObjectHandle oldShooter = Shooter;
    ember::ObjectHandle oldTarget = Target;
    // A shot fired at an angle has no target; the sword that parries it is the hero's.
    if (!oldTarget)
        if (GameManager* gm = GameManager::instance) oldTarget = ember::ObjectHandle(gm->playerObject);
    // With its shooter gone it has no one to aim at: it goes back the way it came.
    if (const ember::GameObject* s = oldShooter.Get(); !s || !s->activeInHierarchy())
        transform()->SetRotation(transform()->rotation() + 180);
    Fire(fireType, Size, Speed * 3, remaingTime, true, std::move(oldTarget), std::move(oldShooter),
         bulletSprite);
}

bool Bullet::OnHit(const Hit& hit) {
    if (hit.by != HitBy::Sword) return false;
    Parry();
    return true;
}

void Bullet::Step() {
    const float d = kStepRate * Move * time().deltaTime;
    const float heading = transform()->rotation() * ember::kDeg2Rad;
    transform()->Translate({-std::cos(heading) * d, -std::sin(heading) * d, 0});
}

void Bullet::AimShooting() {
    Count -= 1;
    if (Count >= 0) {
        Step();
        Invoke("AimShooting", kStepPeriod);
        return;
    }
    if (Visible) Burst(2);
    gameObject()->SetActive(false);
}

void Bullet::GuidedShooting() {
    Count -= 1;
    if (Count >= 0) {
        // A bullet whose target is gone keeps its last heading.
        if (const ember::GameObject* t = Target.Get(); t && t->activeInHierarchy())
            transform()->SetRotation(AimAngle(transform()->position(), t->transform()->position()));
        Step();
        Invoke("GuidedShooting", kStepPeriod);
        return;
    }
    if (Visible) Burst(2);
    gameObject()->SetActive(false);
}

void Bullet::Burst(float size) {
    ember::Color c = spriteRenderer ? spriteRenderer->color : ember::Color{};
    world::Effect(transform()->position(), 0, size, world::Solid(c), 1, explosionSprite, false, 0, true);
}

void Bullet::OnTriggerEnter2D(ember::Collider2D& other) {
    const ember::GameObject* o = other.gameObject();
    if (penerateWall) {
        if (o->CompareTag(tag::Boss)) {
            Burst(1.5f * transform()->lossyScale().x);
            gameObject()->SetActive(false);
        }
        return;
    }
    static constexpr const char* kSolid[] = {tag::Enemy, tag::Block, tag::GearBlock,  tag::BlackBlock,
                                             tag::Box,   tag::Rock,  tag::EnemyShield};
    for (const char* tag : kSolid) {
        if (o->CompareTag(tag)) {
            if (Visible) Burst(1.5f * transform()->lossyScale().x);
            gameObject()->SetActive(false);
            return;
        }
    }
    if (o->CompareTag(tag::PlayerHeart) || o->CompareTag(tag::PlayerSpecial)) gameObject()->SetActive(false);
}

void Bullet::OnBecameVisible() {
    Visible = true;
}

void Bullet::OnBecameInvisible() {
    Visible = false;
    // Daggers may fly on off screen until their steps run out.
    if (!gameObject()->CompareTag(tag::PlayerSpecial)) gameObject()->SetActive(false);
}

void Bullet::OnDisable() {
    CancelInvoke();
    Visible = false;
    // The next trip out starts with no one to fly at or back to.
    Shooter.Reset();
    Target.Reset();
    ReturnToPool();
}

}  // namespace emberstep
