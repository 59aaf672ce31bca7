// Builds the result panel.
#include "game/templates/Panels.h"

namespace emberstep {

void BuildResultPanel(ember::Scene&, GameManager&) {}

}  // namespace emberstep
