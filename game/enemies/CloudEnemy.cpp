/*
 * Alternates between hovering with light summons and a rush followed by a mass summon. Attack
 * picks the mode from AttackCount and sets the follow speeds and limits to match; the strong
 * summon itself runs later through a named call. Both modes create their spirits through Summon.
 */
#include "game/enemies/CloudEnemy.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/enemies/SpiritEnemy.h"
#include "game/flow/GameManager.h"
#include "game/world/FollowingCamera.h"
#include "game/world/WorldCalls.h"

namespace emberstep {

CloudEnemy::CloudEnemy() {
    Bind("StrongAttack", &CloudEnemy::StrongAttack);
    Bind("SlowState", &CloudEnemy::SlowState);
    Bind("FastState", &CloudEnemy::FastState);
}

void CloudEnemy::SetEnemy(float level) {
    EliteEnemy::SetEnemy(level);
    AttackCount = 0;
    // A previous life may have ended in the rush, so the follow values are reset here.
    SlowState();
}

void CloudEnemy::SlowState() {
    followSpeedX = 1.75f;
    followSpeedY = 1.5f;
    XLimit = 5;
    YLimit = 3;
}

void CloudEnemy::FastState() {
    // Rushes to a point straight above the hero.
    followSpeedX = 20;
    followSpeedY = 20;
    XLimit = 0;
    YLimit = 20;
}

void CloudEnemy::Watch(float b) {
    if (Eye) Eye->transform()->SetRotation(b - 90);
}

void CloudEnemy::Summon(ember::Transform* point) {
    GameManager* gm = GameManager::instance;
    if (!gm || !point) return;
    const ember::Vec3 at = point->position();
    // The flash below plays even when no spirit could be spawned.
    if (SpiritEnemy* s = gm->SpawnSpirit(at.xy())) s->SetEnemy(kSpiritLevel);
    world::Effect(at, 15, 1, world::Solid(gm->EnemyColor.max), 5, LightIcon, false, 0, false);
}

void CloudEnemy::Attack() {
    if (!AIUpdate) return;
    // Counts 0 to 4 are normal, so the sixth attack is the first strong one. The reset and the
    // increment below then leave 1, which makes the eleventh the next.
    if (AttackCount == kStrongEvery) {
        AttackCount = 0;
        FastState();
        if (animator) animator->SetTrigger("StrongAttack");
        // The delay gives the rush time to move it before the spirits appear. FastState stays in
        // force until the next normal attack.
        Invoke("StrongAttack", kStrongDelay);
    } else {
        SlowState();
        if (animator) animator->SetTrigger("Attack");
        // Uses at most the first two points; the strong attack uses the whole list.
        for (size_t i = 0; i < SpawnPoint.size() && i < 2; ++i) Summon(SpawnPoint[i]);
    }
    AttackCount += 1;
    attacksMade += 1;
}

void CloudEnemy::StrongAttack() {
    for (ember::Transform* p : SpawnPoint) Summon(p);
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    gm->PlayLaughSound(1);
    gm->Vibrate(1, 0.25f);
    if (FollowingCamera::instance) FollowingCamera::instance->ShakeCamera(0.25f, 0.5f);
}

}  // namespace emberstep
