/*
 * Walks the enabled objects once and sorts each into an enemy record or a bullet count, then moves
 * both results into the caller's JSON. An object with a BaseEnemy component is never counted as a
 * bullet, and one with neither component is passed over.
 */
#include "game/enemies/EnemyDump.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "game/enemies/BaseEnemy.h"
#include "game/flow/GameManager.h"
#include "game/flow/PoolTable.h"
#include "game/flow/Tags.h"
#include "game/world/Bullet.h"

namespace emberstep {

void DumpEnemies(const GameManager& gm, nlohmann::json& out) {
    nlohmann::json enemies = nlohmann::json::array();
    // The three known tags start at zero so they appear even when no such bullet is live; a bullet
    // with another tag adds its own key, counted from 0.
    nlohmann::json bullets = {{tag::EnemyBullet, 0}, {tag::PlayerBullet, 0}, {tag::PlayerSpecial, 0}};
    for (const ember::GameObject* g : gm.enabledObjects) {
        if (!g->activeInHierarchy() || g->destroyed()) continue;
        if (const BaseEnemy* e = g->GetComponent<BaseEnemy>()) {
            // Pooled kinds go by their pool's name; anything placed by hand by its object's.
            const char* kind = e->HasPool() ? PoolRowOf(e->poolKind()).name : g->name().c_str();
            const ember::Vec3 p = g->transform()->position();
            enemies.push_back({{"kind", kind},
                               {"level", e->Level},
                               {"health", e->Health},
                               {"x", p.x},
                               {"y", p.y},
                               {"visible", e->Visible},
                               {"ai", e->AIUpdate}});
        } else if (g->GetComponent<Bullet>()) {
            bullets[g->tag()] = bullets.value(g->tag(), 0) + 1;
        }
    }
    out["enemies"] = std::move(enemies);
    out["bullets"] = std::move(bullets);
}

}  // namespace emberstep
