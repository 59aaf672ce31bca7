// Builds the chapter, stage and difficulty windows.
#include "game/templates/Panels.h"

namespace emberstep {

void BuildStageSelect(ember::Scene&, GameManager&) {}

}  // namespace emberstep
