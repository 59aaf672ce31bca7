/*
 * Helpers shared by boss fights: they turn hits into damage, keep the boss's health display in
 * step, steer the camera, show lines, pay gems and clear leftover pieces. They keep no state of
 * their own and work on the objects passed in or on the GameManager and FollowingCamera instances.
 * TakeBlow picks the damage for a hit and hands it to the boss's TakeDamage, while Wound does the
 * subtraction and settles whether the boss still stands.
 */
#include "game/bosses/BossArena.h"

#include "engine/core/GameObject.h"
#include "game/bosses/BossLines.h"
#include "game/enemies/BaseEnemy.h"
#include "game/flow/GameInput.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "game/world/DropItems.h"
#include "game/world/FollowingCamera.h"
#include "game/world/WorldCalls.h"

namespace emberstep::arena {

// True means damage was dealt. A dead end returns false even though it makes the boss disappear.
bool TakeBlow(BaseEnemy& boss, const Hit& hit) {
    switch (hit.by) {
        case HitBy::DeadEnd:
            boss.Disappear();
            return false;
        case HitBy::Sword:
            boss.TakeDamage(hit.damage);
            return true;
        case HitBy::Shot:
            boss.TakeDamage(1);
            return true;
        case HitBy::Dagger: {
            const GameManager* gm = GameManager::instance;
            // Without a manager or player the dagger still does 1 damage.
            boss.TakeDamage(gm && gm->player ? gm->player->Power : 1);
            return true;
        }
        default:
            return false;
    }
}

// Returns whether the boss is still standing; maxHealth only goes to the display.
bool Wound(BaseEnemy& boss, int maxHealth, int damage) {
    GameManager* gm = GameManager::instance;
    boss.Health -= damage;
    if (gm) gm->PlayEnemyHitSound(1);
    const bool stands = boss.Health > 0;
    if (!stands) {
        // Clamped before the display update below: 3 health less 5 damage is shown as 0, not -2.
        boss.Health = 0;
        boss.Disappear();
    }
    if (gm) gm->bossUIUpdate(float(boss.Health), float(maxHealth));
    return stands;
}

void ShowPads(GameManager& gm, bool shown) {
    if (ember::GameObject* pads = GameInput::Of(gm).PadUI) pads->SetActive(shown);
}

// Without a camera or a target the current aim is kept. The target is set before any snap, so
// FocusCamera works with the new one.
void AimCamera(ember::GameObject* target, ember::Vec3 focus, bool snap) {
    FollowingCamera* rig = FollowingCamera::instance;
    if (!rig || !target) return;
    rig->SetTarget(target, focus);
    if (snap) rig->FocusCamera();
}

void Shake(float time, float strength) {
    if (FollowingCamera::instance) FollowingCamera::instance->ShakeCamera(time, strength);
}

void Tickle(float time, float strength) {
    if (FollowingCamera::instance) FollowingCamera::instance->TickleCamera(time, strength);
}

void ShowLine(GameManager& gm, const std::vector<std::string>& lines, size_t index) {
    ShowBossLine(gm, BossLines::At(lines, index));
}

// Pays at every point the first time and at no more than againPoints of them afterwards: with 5
// points and a limit of 2, first 5 gems, then 2. Returns handles to the gems spawned.
std::vector<ember::ObjectHandle> PayReward(GameManager& gm, bool& flag,
                                           const std::vector<ember::ObjectHandle>& points,
                                           size_t againPoints) {
    size_t count = points.size();
    if (!flag) {
        // Raised and saved before any gem appears, so another call with the same flag takes the
        // reduced count.
        flag = true;
        gm.Save();
    } else if (count > againPoints) {
        count = againPoints;
    }
    std::vector<ember::ObjectHandle> gems;
    for (size_t i = 0; i < count; ++i) {
        const ember::GameObject* p = points[i].Get();
        // A point that is gone still uses up its place; no later point replaces it.
        if (!p) continue;
        DropItems* gem = gm.SpawnItem(p->transform()->position().xy());
        if (!gem) continue;
        gem->SetItem(ItemType::MegaGem);
        gems.emplace_back(gem->gameObject());
    }
    return gems;
}

void RemovePieces(GameManager& gm, const std::vector<ember::ObjectHandle>& pieces,
                  const ember::Sprite* icon) {
    for (const ember::ObjectHandle& h : pieces) {
        ember::GameObject* piece = h.Get();
        // Inactive pieces are skipped, so a repeated call does not play their effect again.
        if (!piece || !piece->activeSelf()) continue;
        piece->SetActive(false);
        world::Effect(piece->transform()->position(), 2, 5, world::Solid(gm.Black.max), 5, icon, false, 0,
                      false);
    }
}

}  // namespace emberstep::arena
