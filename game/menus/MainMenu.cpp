#include "game/menus/MainMenu.h"

#include "engine/core/GameObject.h"
#include "game/flow/GameManager.h"

namespace emberstep {

MainMenu::MainMenu() {
    Bind("EndAnimation", &MainMenu::EndAnimation);
}

void MainMenu::EndAnimation() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    // A run started from the command line begins at once, without waiting for
    // this animation: the hero already in play means there is nothing to start.
    if (gm->playerObject && gm->playerObject->activeSelf()) return;
    gm->GameStart();
}

}  // namespace emberstep
