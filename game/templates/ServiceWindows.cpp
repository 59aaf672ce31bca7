// Builds the cloud, reset and social-reward windows.
#include "game/templates/Panels.h"

namespace emberstep {

void BuildServiceWindows(ember::Scene&, GameManager&) {}

}  // namespace emberstep
