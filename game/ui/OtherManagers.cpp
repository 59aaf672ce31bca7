/*
 * The first instance to wake claims the static pointer and switches on its input root; a later one
 * destroys its object before touching any input.
 */
#include "game/ui/OtherManagers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace emberstep {

OtherManagers* OtherManagers::instance = nullptr;

OtherManagers::~OtherManagers() {
    if (instance == this) instance = nullptr;
}

void OtherManagers::Awake() {
    if (instance && instance != this) {
        scene().Destroy(gameObject());
        return;
    }
    instance = this;
    if (StandaloneInput) StandaloneInput->SetActive(true);
}

void OtherManagers::OnDestroy() {
    // A rejected duplicate must not clear the survivor's pointer.
    if (instance == this) instance = nullptr;
}

}  // namespace emberstep
