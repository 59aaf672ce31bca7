// Builds the in-game display and the pause screen.
#include "game/templates/Panels.h"

namespace emberstep {

void BuildHud(ember::Scene&, GameManager&) {}

}  // namespace emberstep
