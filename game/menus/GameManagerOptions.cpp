// The colour window and the options: volumes, hand layout, full screen.
#include "game/flow/GameManager.h"

namespace emberstep {

void GameManager::LoadOptions() {}
void GameManager::ClickColorButton() {}
void GameManager::ClickOptionsButton() {}

}  // namespace emberstep
