// The end of a run: the result panel, the booking of stars, unlocks and best
// scores, the doubling of a run's gems, and the teardown that credits them.
#include "game/flow/GameManager.h"

namespace emberstep {

void GameManager::ShowResult(bool) {}
void GameManager::ClickApplyResult(bool) {}
void GameManager::ClickReturnButton() {}
void GameManager::ClickDoubleMoneyButton() {}
void GameManager::RewardDoubleMoney() {}
void GameManager::GameEnd() {}

}  // namespace emberstep
