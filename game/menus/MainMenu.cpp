#include "game/menus/MainMenu.h"

#include "game/flow/GameManager.h"

namespace emberstep {

MainMenu::MainMenu() {
    Bind("EndAnimation", &MainMenu::EndAnimation);
}

void MainMenu::EndAnimation() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    // A run started from the command line begins at once, without waiting for
    // this animation, and may even be over by now: only a start still pending is made.
    if (!gm->menuStartPending) return;
    gm->GameStart();
}

}  // namespace emberstep
