#pragma once
// Placement of a UI element inside its parent's rect, in reference units.
// Anchors are fractions of the parent rect (0,0 = bottom-left, 1,1 = top-right);
// the pivot is a fraction of the element's own rect. With both anchors at one
// point, sizeDelta is the size and anchoredPosition places the pivot relative
// to that point; with spread anchors, sizeDelta is added to the anchored span.
// The transform's local position (x, y) is added on top and its local scale
// scales about the pivot, so tweens that shake or pulse a transform work on UI.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ember {

class Canvas;

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // Rect in the canvas's reference space (y up, origin bottom-left).
    Rect rect() const;
    // Rect in window pixels (y down).
    Rect screenRect() const;
    Vec2 screenCenter() const;
    bool ContainsScreenPoint(Vec2 screen) const { return screenRect().Contains(screen); }

    // The canvas this element is laid out in (nearest in its parents), or null.
    Canvas* canvas() const;

    // Fills the parent (anchors 0..1) with the given insets in reference units.
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // Anchors and pivot at one point of the parent (e.g. {0, 1} = top-left).
    void Anchor(Vec2 point, Vec2 position, Vec2 size);

    bool WantsUpdate() const override { return false; }
};

}  // namespace ember
