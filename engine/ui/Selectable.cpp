#include "engine/ui/Selectable.h"

#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace ember {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

Selectable::State Selectable::state() const {
    if (!IsInteractable()) return State::Disabled;
    const EventSystem* es = scene().GetSystem<EventSystem>();
    if (!es) return State::Normal;
    if (es->IsPressedAndOver(gameObject())) return State::Pressed;
    if (es->selected() == gameObject() || es->IsHovered(gameObject())) return State::Highlighted;
    return State::Normal;
}

void Selectable::ApplyTint() {
    // The graphic may have been added after this component woke.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    if (!targetGraphic) return;
    switch (state()) {
        case State::Normal: targetGraphic->SetStateTint(colors.normal); break;
        case State::Highlighted: targetGraphic->SetStateTint(colors.highlighted); break;
        case State::Pressed: targetGraphic->SetStateTint(colors.pressed); break;
        case State::Disabled: targetGraphic->SetStateTint(colors.disabled); break;
    }
}

}  // namespace ember
