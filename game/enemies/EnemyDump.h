#pragma once
// The fight's part of the dump: every live enemy and the live bullets by tag.
#include <nlohmann/json_fwd.hpp>

namespace emberstep {

class GameManager;

// "enemies": [{kind, level, health, x, y}...] in hand-out order; "bullets": {tag: count}.
void DumpEnemies(const GameManager& gm, nlohmann::json& out);

}  // namespace emberstep
