/*
 * Raises and lowers the teeth through one animator bool, set by contacts and by two methods
 * callable by name. Contact with a light switches the spike off, which leads through OnDisable to
 * the pool.
 */
#include "game/world/Spike.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"

namespace emberstep {

void Spike::SetColor() {
    GameManager* gm = GameManager::instance;
    if (!gm || !spikeRenderer) return;
    // Saved before the first overwrite, so the spike can return to its own tone once HazardColor
    // is unset.
    if (!ownTone_) ownTone_ = spikeRenderer->color;
    spikeRenderer->color = gm->HazardColor ? *gm->HazardColor : *ownTone_;
}

Spike::Spike() {
    Bind("StartEvent", &Spike::StartEvent);
    Bind("EndEvent", &Spike::EndEvent);
}

void Spike::StartEvent() {
    if (animator) animator->SetBool(kSpikeUp, true);
}

void Spike::EndEvent() {
    if (animator) animator->SetBool(kSpikeUp, false);
}

void Spike::OnTriggerEnter2D(ember::Collider2D& other) {
    const ember::GameObject* o = other.gameObject();
    if (o->CompareTag(tag::PlayerFoot) || o->CompareTag(tag::PlayerHead)) {
        if (animator) animator->SetBool(kSpikeUp, true);
    } else if (o->CompareTag(tag::Light)) {
        gameObject()->SetActive(false);
    }
}

void Spike::OnDisable() {
    // An object being destroyed must not be handed back for reuse.
    if (gameObject()->destroyed()) return;
    // A spike parked mid-rise comes back lowered.
    if (animator) {
        animator->SetBool(kSpikeUp, false);
        animator->Rebind();
    }
    ReturnToPool();
}

}  // namespace emberstep
