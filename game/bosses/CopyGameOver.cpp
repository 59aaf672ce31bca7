/*
 * Plays the beaten boss's fall and then hands back to the boss. OnEnable throws the actor upwards,
 * Land reacts to the first floor contact and schedules Fade, and Disappear, bound under an
 * animation name, calls BlocksDisappear on the boss given through SetCopy. The boss is switched
 * off by then but must still exist for the reward to be paid.
 */
#include "game/bosses/CopyGameOver.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/bosses/BossArena.h"
#include "game/bosses/CopyBoss.h"
#include "game/flow/AnimNames.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/world/WorldCalls.h"

namespace emberstep {

namespace {
constexpr ember::Vec3 kExitView{0, 5, -15};
}

CopyGameOver::CopyGameOver() {
    Bind("Fade", &CopyGameOver::Fade);
    Bind(anim::copy::Disappear, &CopyGameOver::Disappear);
}

void CopyGameOver::SetCopy(ember::GameObject* boss) {
    copy_ = boss ? boss->life() : nullptr;
}

// Gives null once the boss is destroyed; a boss that is only inactive is still found.
CopyBoss* CopyGameOver::Copy() const {
    ember::GameObject* g = copy_ ? copy_->object : nullptr;
    return g && !g->destroyed() ? g->GetComponent<CopyBoss>() : nullptr;
}

void CopyGameOver::OnEnable() {
    GameManager* gm = GameManager::instance;
    if (animator) animator->SetTrigger(anim::copy::Fall);
    Grounded = false;
    if (gm)
        for (ember::SpriteRenderer* r : ColoredSprites)
            if (r) r->color = gm->EnemyColor.min;
    if (rigidbody2) rigidbody2->SetVelocity({0, kLift});
    // The end lines are "prefix" + 2 (hard mode + 4): the start term's number plus one.
    BossLines both = BossLines::Load(CopyBoss::kLinePrefix, gm && gm->hardModeSwitched, 0, kEndLinesRead);
    // Only the end lines are kept; the 0 above keeps a short start set from logging a warning.
    lines.end = std::move(both.end);
}

void CopyGameOver::OnCollisionEnter2D(const ember::Collision2D& collision) {
    if (collision.gameObject) Land(*collision.gameObject);
}

void CopyGameOver::OnCollisionStay2D(const ember::Collision2D& collision) {
    if (collision.gameObject) Land(*collision.gameObject);
}

void CopyGameOver::Land(const ember::GameObject& other) {
    // Enter and Stay both lead here, so Grounded makes the landing happen once.
    if (Grounded || !other.CompareTag(tag::BlackBlock)) return;
    GameManager* gm = GameManager::instance;
    Grounded = true;
    if (animator) animator->SetTrigger(anim::copy::Fail);
    if (gm) {
        world::Effect(transform()->position(), 25, 10, world::Solid(gm->EnemyColor.min), 5, CircleIcon, false,
                      0, false);
        gm->PlayExplosionSound(1.5f);
        arena::ShowLine(*gm, lines.end, 0);
    }
    Invoke("Fade", kFadeAfter);
    if (rigidbody2) {
        rigidbody2->SetVelocity({0, 0});
        // With its collider switched off below, a dynamic body would fall through the floor; a
        // kinematic one stays where it landed.
        rigidbody2->SetBodyType(ember::RigidbodyType2D::Kinematic);
    }
    if (coli) coli->SetEnabled(false);
}

void CopyGameOver::Fade() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    ShowBossLine(*gm, "");
    if (gm->clearSoul) gm->clearSoul->SetActive(true);
    if (gm->bossHud) gm->bossHud->SetActive(false);
    if (animator) animator->SetTrigger(anim::copy::Fade);
}

void CopyGameOver::Disappear() {
    GameManager* gm = GameManager::instance;
    if (CopyBoss* boss = Copy()) {
        // The camera stays on the exit until the boss's DisappearFinal returns it to the hero 2.5
        // seconds later.
        arena::AimCamera(boss->Exit.Get(), kExitView, true);
        boss->BlocksDisappear();
    }
    if (gm) {
        if (gm->bossHud) gm->bossHud->SetActive(false);
        if (gm->clearSoul) gm->clearSoul->SetActive(true);
    }
    gameObject()->SetActive(false);
}

}  // namespace emberstep
