#pragma once
// The props' part of the dump: every box, rock, spike and gear in play with its state.
#include <nlohmann/json_fwd.hpp>

namespace emberstep {

class GameManager;

// "boxes", "rocks", "spikes", "gears": arrays in scene order, hand-placed ones included.
void DumpProps(const GameManager& gm, nlohmann::json& out);

}  // namespace emberstep
