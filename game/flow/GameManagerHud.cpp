// The in-game display: hearts and face, gems, special charges and the flight
// gauge, the mode panels, the blinking hints, and the pause screen.
#include "game/flow/GameManager.h"

namespace emberstep {

void GameManager::ShowRunHud() {}
void GameManager::PlayerUIUpdate() {}
void GameManager::storyUIUpdate() {}
void GameManager::EndlessUIUpdate() {}
void GameManager::bonusUIUpdate() {}
void GameManager::bossUIUpdate(float, float) {}
void GameManager::ClickPauseButton() {}
void GameManager::ClickResumeButton() {}
void GameManager::TutorialSetText() {}
void GameManager::TutorialBlinkRoutine() {}

}  // namespace emberstep
