/*
 * Tells the boss when its feet touch or leave something: entering restores its jumps, while
 * staying and leaving only keep the animator's grounded flag current.
 */
#include "game/bosses/CopyFootTrigger.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "game/bosses/CopyBoss.h"
#include "game/flow/AnimNames.h"
#include "game/flow/Tags.h"

namespace emberstep {

namespace {
CopyBoss* BossOf(const ember::ObjectHandle& h) {
    ember::GameObject* g = h.Get();
    return g ? g->GetComponent<CopyBoss>() : nullptr;
}
}  // namespace

void CopyFootTrigger::OnTriggerEnter2D(ember::Collider2D& other) {
    const ember::GameObject* o = other.gameObject();
    if (!o->CompareTag(tag::BlackBlock) && !o->CompareTag(tag::Player)) return;
    CopyBoss* b = BossOf(boss);
    if (!b) return;
    if (b->animator) b->animator->SetBool(anim::copy::isGrounded, true);
    b->Grounded();
}

// Sets the flag again when the feet leave one block but still rest on another. It skips Grounded,
// which would stop the run on each contact step.
void CopyFootTrigger::OnTriggerStay2D(ember::Collider2D& other) {
    if (!other.gameObject()->CompareTag(tag::BlackBlock)) return;
    if (CopyBoss* b = BossOf(boss); b && b->animator) b->animator->SetBool(anim::copy::isGrounded, true);
}

// Clears the flag whatever was left, without a tag test.
void CopyFootTrigger::OnTriggerExit2D(ember::Collider2D& /*other*/) {
    if (CopyBoss* b = BossOf(boss); b && b->animator) b->animator->SetBool(anim::copy::isGrounded, false);
}

}  // namespace emberstep
