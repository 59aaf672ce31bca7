#include "game/flow/StageTemplate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/flow/GameManager.h"

namespace emberstep {

void StageTemplate::Update() {
    // An arena belongs to one boss run; it goes as soon as any other mode begins.
    GameManager* gm = GameManager::instance;
    if (gm && gm->CurrentGameMode != GameMode::Boss) scene().Destroy(gameObject());
}

}  // namespace emberstep
