/*
 * Forwards visibility calls to the target and drops them while it is null, inactive or disabled.
 */
#include "game/world/VisibilityRelay.h"

namespace emberstep {

void VisibilityRelay::OnBecameVisible() {
    if (target && target->isActiveAndEnabled()) target->OnBecameVisible();
}

void VisibilityRelay::OnBecameInvisible() {
    if (target && target->isActiveAndEnabled()) target->OnBecameInvisible();
}

}  // namespace emberstep
