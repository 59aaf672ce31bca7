// The main menu: its windows, buttons, locks and outlines, the menu figure, and
// the upgrade shop.
#include "game/flow/GameManager.h"

namespace emberstep {

void GameManager::ShowMainMenu() {}
void GameManager::CloseAllUI() {}
void GameManager::ShowOtherLogo(bool) {}
void GameManager::MainMenuTrigger(const char*) {}
void GameManager::ClickUpgradeButton() {}

}  // namespace emberstep
