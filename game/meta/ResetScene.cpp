/*
 * A single routine, begun in Start, waits 1 s, fades Cover over 2.5 s and loads the game scene at
 * about 3.5 s.
 */
#include "game/meta/ResetScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UIImage.h"
#include "game/meta/ServiceNames.h"

namespace emberstep {

void ResetScene::Start() {
    StartRoutine(Reseting());
}

ember::Routine ResetScene::Reseting() {
    co_await ember::WaitSeconds{kFirstWait};
    if (Cover) ember::Tweens::Of(scene()).Fade(Cover->gameObject(), Cover, 0, kFade);
    // Waits by the clock, not on the tween, so the scene changes even without a Cover.
    co_await ember::WaitSeconds{kFade};
    scene().LoadScene(scenes::kGame);
}

}  // namespace emberstep
