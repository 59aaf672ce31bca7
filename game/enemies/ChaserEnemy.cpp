#include "game/enemies/ChaserEnemy.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/flow/AnimNames.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/world/FollowingCamera.h"

namespace emberstep {

ChaserEnemy::ChaserEnemy() {
    Bind(anim::lazer::LazerAttack, &ChaserEnemy::LazerAttack);
}

namespace {
// Blends a part's rotation towards `target` degrees along the shorter way round.
void TurnTowards(ember::GameObject* part, float target, float factor) {
    if (!part) return;
    ember::Transform* t = part->transform();
    const float from = t->rotation();
    t->SetRotation(from + ember::mathf::DeltaAngle(from, target) * ember::mathf::Clamp01(factor));
}
}  // namespace

void ChaserEnemy::Watch(float b) {
    const float dt = time().deltaTime;
    TurnTowards(Core, b - 90, dt * watchSpeed);
    TurnTowards(InnerProtector, b + 90, dt * watchSpeed * 0.25f);
    TurnTowards(OuterProtector, b - 90, dt * watchSpeed * 0.1f);
}

void ChaserEnemy::ReadyForAttack() {
    if (!Visible) {
        // Point straight at the hero while waiting, so the first sweep starts on him.
        watchSpeed = kWatchSnap;
        Invoke("ReadyForAttack", kReadyPoll);
        return;
    }
    if (LazerWarning) LazerWarning->SetActive(true);
    watchSpeed = kWatchLag;
    InvokeRepeating("Attack", FirstAttackDelay(), AttackPeriod());
}

void ChaserEnemy::Attack() {
    if (!AIUpdate || !Lazer) return;
    attacksMade += 1;
    Lazer->gameObject()->SetActive(true);
    Lazer->SetTrigger(anim::lazer::Attack);
}

void ChaserEnemy::LazerAttack() {
    StartRoutine(LazerAttacking());
}

ember::Routine ChaserEnemy::LazerAttacking() {
    GameManager* gm = GameManager::instance;
    if (Lazer) Lazer->SetTrigger(anim::lazer::Fire);
    if (gm) gm->Vibrate(1, 0.25f);
    if (FollowingCamera::instance) FollowingCamera::instance->ShakeCamera(0.25f, 0.5f);
    for (int i = 0; i < 3; ++i) {
        co_await ember::WaitSeconds{0.1f};
        if (GameManager* g = GameManager::instance) g->PlayEnemyAttackSound(1);
    }
}

void ChaserEnemy::OnDisable() {
    if (LazerWarning) LazerWarning->SetActive(false);
    if (Lazer) {
        // An animator keeps its state while switched off: one cut short in its charge
        // or its beam would go on from there in the next life and hurt without a charge.
        Lazer->Rebind();
        Lazer->gameObject()->SetActive(false);
    }
    StopAllRoutines();
    EliteEnemy::OnDisable();
}

}  // namespace emberstep
