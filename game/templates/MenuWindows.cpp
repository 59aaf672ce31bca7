// Builds the main menu and its windows.
#include "game/templates/Panels.h"

namespace emberstep {

void BuildMenus(ember::Scene&, GameManager&) {}

}  // namespace emberstep
