#include "game/meta/SelectedButtonChanger.h"

#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"

namespace emberstep {

void SelectedButtonChanger::OnEnable() {
    if (ChangeOnEnable) ChangeSelected();
}

void SelectedButtonChanger::OnDisable() {
    if (ChangeOnDisable) ChangeSelected();
}

void SelectedButtonChanger::ChangeSelected() {
    ember::EventSystem::Get(scene()).SetSelected(FirstSelected);
}

}  // namespace emberstep
