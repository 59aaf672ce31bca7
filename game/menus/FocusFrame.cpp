/*
 * Each late update takes the event system's selection, looks for the watched window that holds it,
 * and either hides the frame or lays it around the selected element.
 */
#include "game/menus/FocusFrame.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace emberstep {

ember::GameObject* FocusFrame::WindowOf(const ember::GameObject* selected) const {
    // The walk starts at the selection itself and goes up, so the innermost watched window wins.
    for (const ember::Transform* t = selected ? selected->transform() : nullptr; t; t = t->parent())
        for (ember::GameObject* w : windows)
            if (t->gameObject() == w) return w;
    return nullptr;
}

void FocusFrame::LateUpdate() {
    if (!frame) return;
    const ember::EventSystem& events = ember::EventSystem::Get(scene());
    ember::GameObject* selected = events.selected();
    ember::GameObject* window = WindowOf(selected);
    // A window is found only for a non-null selection, so `selected` may be dereferenced after
    // that test.
    const bool shown = window && events.navigationEnabled && selected->activeInHierarchy();
    if (frame->gameObject()->activeSelf() != shown) frame->gameObject()->SetActive(shown);
    if (!shown) return;
    const auto* rect = selected->GetComponent<ember::RectTransform>();
    if (!rect) return;
    const ember::Rect r = rect->rect();
    // The frame is placed by the element's middle and grows on both sides: x 100 and width 40 give
    // 120 and a width of 60.
    frame->anchoredPosition = {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    frame->sizeDelta = {r.w + 2 * kMargin, r.h + 2 * kMargin};
}

}  // namespace emberstep
