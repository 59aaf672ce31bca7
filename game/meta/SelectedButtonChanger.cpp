/*
 * Hands FirstSelected to the scene's event system on enable or disable, each under its own flag,
 * or on a direct call.
 */
#include "game/meta/SelectedButtonChanger.h"

#include "engine/ui/EventSystem.h"

namespace emberstep {

void SelectedButtonChanger::ChangeSelected() {
    ember::EventSystem::Get(scene()).SetSelected(FirstSelected);
}

void SelectedButtonChanger::OnEnable() {
    if (ChangeOnEnable) ChangeSelected();
}

void SelectedButtonChanger::OnDisable() {
    if (ChangeOnDisable) ChangeSelected();
}

}  // namespace emberstep
