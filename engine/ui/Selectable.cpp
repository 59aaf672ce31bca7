/*
 * Works out a control's state on demand from its own flags and the scene's EventSystem, then turns
 * it into a tint. Nothing about the state is stored here, so graphics keep their last tint until
 * ApplyTint runs again.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace ember {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

Selectable::State Selectable::state() const {
    // The order of the tests is the priority: disabled wins over pressed, and pressed over
    // highlighted, since a pressed object may be hovered as well.
    if (!IsInteractable()) return State::Disabled;
    const EventSystem* es = scene().GetSystem<EventSystem>();
    if (!es) return State::Normal;
    if (es->IsPressedAndOver(gameObject())) return State::Pressed;
    if (es->selected() == gameObject() || es->IsHovered(gameObject())) return State::Highlighted;
    return State::Normal;
}

namespace {
// Tints descendants only, not obj itself. Skipping a nested Selectable also skips everything below
// it.
void TintSubtree(GameObject* obj, Color c) {
    for (Transform* ch : obj->transform()->children()) {
        GameObject* g = ch->gameObject();
        // A nested selectable shows its own state.
        if (g->GetComponent<Selectable>()) continue;
        for (const auto& comp : g->components())
            if (auto* gr = dynamic_cast<Graphic*>(comp.get())) gr->SetStateTint(c);
        TintSubtree(g, c);
    }
}
}  // namespace

void Selectable::ApplyTint() {
    // The graphic may have been added after this component woke.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    Color c = colors.normal;
    switch (state()) {
        case State::Normal:
            c = colors.normal;
            break;
        case State::Highlighted:
            c = colors.highlighted;
            break;
        case State::Pressed:
            c = colors.pressed;
            break;
        case State::Disabled:
            c = colors.disabled;
            break;
    }
    // The tint is replaced, not multiplied, so a target that is also a descendant can be set twice
    // without harm.
    if (targetGraphic) targetGraphic->SetStateTint(c);
    if (tintChildren) TintSubtree(gameObject(), c);
}

}  // namespace ember
