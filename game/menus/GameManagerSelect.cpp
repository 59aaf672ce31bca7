// Choosing what to play: chapters, stages, the alternative list and the endless
// difficulties; and the timer of bonus runs.
#include "game/flow/GameManager.h"

namespace emberstep {

void GameManager::ClickChapterSelectButton() {}
void GameManager::ClickAlterStageSelectButton() {}
void GameManager::ClickCurrentStageSelectButton() {}
void GameManager::ClickDifficultySelectButton() {}
void GameManager::BonusTimeInvoke() {}

}  // namespace emberstep
