#pragma once
// The boss arenas and what the game scene adds for them: the dialogue box under
// the fight and the bosses' part of the dump.
#include <string_view>

#include "engine/core/Scene.h"

namespace emberstep {

class GameManager;

namespace templates {
// Chapter one's arena: the Guardian's hall with its entry, lock, exit and goal.
ember::GameObject* GuardianArena(ember::Scene& scene);
}  // namespace templates

// The arena template a stage's "arena" names; empty for a name no arena has.
ember::Template ArenaTemplate(std::string_view name);

// The dialogue box of the boss fights and the dump of elites, bosses and rewards.
void BuildBossUI(ember::Scene& scene, GameManager& gm);

}  // namespace emberstep
