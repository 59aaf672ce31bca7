/*
 * Splits hits between the dead end and the kind's own rule: a dead end switches the piece off,
 * which runs OnDisable and so returns it to its pool.
 */
#include "game/world/StagePiece.h"

#include "engine/core/GameObject.h"

namespace emberstep {

bool StagePiece::OnHit(const Hit& hit) {
    if (hit.by != HitBy::DeadEnd) return Struck(hit);
    gameObject()->SetActive(false);
    return false;
}

void StagePiece::OnTriggerEnter2D(ember::Collider2D& other) {
    HitByContact(other);
}

void StagePiece::OnBecameVisible() {
    Visible = true;
    Showed = true;
}

void StagePiece::OnBecameInvisible() {
    Visible = false;
}

void StagePiece::OnDisable() {
    CancelInvoke();
    Visible = false;
    ReturnToPool();
}

}  // namespace emberstep
