#include "game/flow/Pooled.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/flow/GameManager.h"

namespace emberstep {

void Pooled::ReturnToPool() {
    // A controller that has gone (a scene being torn down) keeps no pools.
    if (!owner_ || owner_ != GameManager::instance || gameObject()->destroyed()) return;
    owner_->TakeBack(*this, !HandPlaced());
}

}  // namespace emberstep
