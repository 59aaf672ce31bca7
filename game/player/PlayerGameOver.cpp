/*
 * Paints the defeat figure and its particles in the hero's colours when enabled, and destroys the
 * object when its animation reports the end.
 */
#include "game/player/PlayerGameOver.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/flow/GameManager.h"

namespace emberstep {

PlayerGameOver::PlayerGameOver() {
    Bind("EndAnimation", &PlayerGameOver::EndAnimation);
}

void PlayerGameOver::OnEnable() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    for (ember::SpriteRenderer* s : ColoredSprites)
        if (s) s->color = gm->PlayerColor.min;
    if (ColoredParticle) {
        // Coloured before the object is switched on, so particles emitted from its activation
        // already carry the gradient.
        ColoredParticle->settings.startColor = gm->PlayerColor;
        ColoredParticle->gameObject()->SetActive(true);
    }
}

void PlayerGameOver::EndAnimation() {
    scene().Destroy(gameObject());
}

}  // namespace emberstep
