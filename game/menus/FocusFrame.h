#pragma once
// A frame around the element that keys and the gamepad have selected, while it
// lies in one of the shown windows it watches: the engine's own highlight is a
// faint tint, too faint to find on a dark panel.
#include <vector>

#include "engine/core/Component.h"

namespace ember {
class GameObject;
class RectTransform;
}  // namespace ember

namespace emberstep {

class FocusFrame : public ember::Component {
public:
    static constexpr float kMargin = 10;  // reference units around the selected element

    std::vector<ember::GameObject*> windows;
    ember::RectTransform* frame = nullptr;  // anchored at the canvas's bottom-left corner

    void LateUpdate() override;
    // The watched window holding `selected`, or null.
    ember::GameObject* WindowOf(const ember::GameObject* selected) const;
};

}  // namespace emberstep
