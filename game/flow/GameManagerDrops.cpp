// The drop tables of GameManager: which item a defeated enemy or a broken box or
// rock leaves. The caller has already decided that something drops.
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "game/world/DropItems.h"
#include "game/world/WorldCalls.h"

namespace emberstep {

namespace {
// A level above this puts special charges into the object table.
constexpr int kSpecialObjectDropLevel = 4;

const ember::Sprite* DropIcon(const GameManager& gm, ItemType kind) {
    switch (kind) {
        case ItemType::Heart:
            return gm.healthIcon;
        case ItemType::Special:
            return gm.specialIcon;
        default:
            return gm.gemIcon;
    }
}

void SpawnDrop(GameManager& gm, ember::Vec3 point, ItemType kind) {
    gm.PlayerJackPotSound(1);
    if (DropItems* item = gm.SpawnItem(point.xy())) item->SetItem(kind);
    world::Effect(point, 15, 1, world::Solid(gm.PlayerColor.max), 5, DropIcon(gm, kind), false, 0, false);
}
}  // namespace

ItemType GameManager::EnemyItemKind() {
    const int c = random().gameplay.Range(0, 2);
    if (c == 0 || CurrentGameMode == GameMode::Bonus) return ItemType::MegaGem;
    return ItemType::Special;
}

ItemType GameManager::ObjectItemKind() {
    ember::Random& rng = random().gameplay;
    const int n = Level > kSpecialObjectDropLevel ? 3 : 2;
    int c = rng.Range(0, n);
    // No heart for a hero who has all his hearts, nor in endless runs, where a hit
    // costs three.
    const bool fullHealth = player && player->Health == player->maxHealth;
    if (c == 0 && (fullHealth || CurrentGameMode == GameMode::Endless)) c = rng.Range(1, n);
    if (CurrentGameMode == GameMode::Bonus) c = 1;
    switch (c) {
        case 0:
            return ItemType::Heart;
        case 1:
            return ItemType::MegaGem;
        default:
            return ItemType::Special;
    }
}

void GameManager::SpawnEnemyItem(ember::Vec3 point) {
    SpawnDrop(*this, point, EnemyItemKind());
}

void GameManager::SpawnObjectItem(ember::Vec3 point) {
    SpawnDrop(*this, point, ObjectItemKind());
}

void GameManager::DumpItems(nlohmann::json& out) const {
    int counts[kItemTypes] = {};
    for (const ember::GameObject* g : enabledObjects) {
        if (!g || g->destroyed() || !g->activeInHierarchy()) continue;
        if (const DropItems* d = g->GetComponent<DropItems>()) ++counts[int(d->itemType)];
    }
    nlohmann::json& items = out["items"];
    for (int k = 0; k < kItemTypes; ++k) items[ItemTypeName(ItemType(k))] = counts[k];
}

}  // namespace emberstep
