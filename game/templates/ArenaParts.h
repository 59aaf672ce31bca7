#pragma once
// The pieces every boss arena is built from: iron walls, markers, attack hit
// boxes and the layer a walking boss's feet stand on.
#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace emberstep {
class BossAttackCollider;
}

namespace emberstep::templates::arena {

inline constexpr ember::Color kStone{0.46f, 0.48f, 0.56f, 1};
inline constexpr ember::Color kLid{0.62f, 0.36f, 0.34f, 1};
inline constexpr ember::Color kLockRed{1, 0.3f, 0.3f, 0.9f};

// The layer of a boss's feet: they meet the arena's blocks and nothing else.
int EnsureBossBodyLayer(ember::Scene& scene);
// A solid row or column of iron cells from (x0, y0) to (x1, y1), cell corners.
ember::GameObject* Wall(ember::Scene& scene, ember::GameObject* arena, const char* name, float x0, float y0,
                        float x1, float y1, ember::Color tint = kStone);
ember::GameObject* Marker(ember::Scene& scene, ember::GameObject* arena, const char* name, ember::Vec2 at);
// A boss attack's hurting box on `boss`, switched off until its animation shows it.
BossAttackCollider* Hitbox(ember::Scene& scene, ember::GameObject* boss, const char* name, ember::Vec2 at,
                           ember::Vec2 size, int damage, ember::Vec2 push, bool parry);

}  // namespace emberstep::templates::arena
