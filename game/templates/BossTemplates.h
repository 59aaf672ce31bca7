#pragma once
// The boss arenas and what the game scene adds for them: the dialogue box under
// the fight and the bosses' part of the dump.
#include <cstddef>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Scene.h"

namespace emberstep {

class GameManager;

namespace templates {
// Chapter one's arena: the Guardian's hall with its entry, lock, exit and goal.
ember::GameObject* GuardianArena(ember::Scene& scene);
// Chapter two's arena: the Copy boss's hall.
ember::GameObject* CopyArena(ember::Scene& scene);
// Chapter three's arena: the Magician's tower room.
ember::GameObject* MagicianArena(ember::Scene& scene);
}  // namespace templates

// The arena template a stage's "arena" names; empty for a name no arena has.
ember::Template ArenaTemplate(std::string_view name);

// The arenas of chapters two and three by name; empty for another name.
ember::Template LateArenaTemplate(std::string_view name);
// Whether a Magician arena has the warp points and portals its draws need (two
// and three); a refusal logs one warning naming the arena.
bool ArenaLayoutAccepted(std::string_view arena, size_t warpPoints, size_t portals);

// The Copy boss's and the Magician's part of the dump (with the portals and lasers).
void DumpLateBosses(const GameManager& gm, nlohmann::json& out);

// The dialogue box of the boss fights and the dump of elites, bosses and rewards.
void BuildBossUI(ember::Scene& scene, GameManager& gm);

}  // namespace emberstep
