// Builds the colour and options windows.
#include "game/templates/Panels.h"

namespace emberstep {

void BuildOptionWindows(ember::Scene&, GameManager&) {}

}  // namespace emberstep
