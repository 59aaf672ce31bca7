#pragma once
// Small helpers the world objects and enemies share when they reach the game
// controller: one-colour gradients, fire-and-forget effects and the drop tables.
#include "engine/core/Math.h"
#include "game/flow/GameManager.h"
#include "game/world/Particles.h"

namespace emberstep::world {

inline ember::ColorGradient Solid(ember::Color c) {
    return {c, c};
}

// Spawns an effect at `at` and fires it; nothing without a controller.
inline void Effect(ember::Vec3 at, float speed, float size, ember::ColorGradient color, int count,
                   const ember::Sprite* sprite, bool collision, float gravity, bool noshape) {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    if (Particles* fx = gm->SpawnEffect(at))
        fx->SetParticle(speed, size, color, count, sprite, collision, gravity, noshape);
}

// The drop tables belong to the controller; nothing without one.
inline void DropObjectItem(ember::Vec3 at) {
    if (GameManager* gm = GameManager::instance) gm->SpawnObjectItem(at);
}
inline void DropEnemyItem(ember::Vec3 at) {
    if (GameManager* gm = GameManager::instance) gm->SpawnEnemyItem(at);
}

}  // namespace emberstep::world
