#pragma once
// Root of a UI hierarchy. Children are laid out in a 1920x1080 reference space
// (y up, origin bottom-left, as anchors are written) which is scaled into the
// letterboxed 16:9 view of the window: scale = view height / 1080.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ember {

class Canvas : public Component {
public:
    static constexpr float kReferenceWidth = 1920.0f;
    static constexpr float kReferenceHeight = 1080.0f;

    // Canvases are drawn and hit-tested in ascending order; later ones are on top.
    int sortOrder = 0;

    // The letterboxed view in window pixels (y down). The renderer's overlay hook
    // sets it every frame through the EventSystem; tests set it directly.
    void SetViewRect(Rect px) { view_ = px; }
    Rect viewRect() const { return view_; }
    float scale() const { return view_.h / kReferenceHeight; }

    // Reference units (y up) <-> window pixels (y down).
    Vec2 ToScreen(Vec2 ref) const;
    Vec2 ToReference(Vec2 screen) const;
    Rect ToScreen(Rect ref) const;
    bool InView(Vec2 screen) const { return view_.Contains(screen); }

    // The largest 16:9 rect centred in a window of this size (bars on the long side).
    static Rect Letterbox(float windowWidth, float windowHeight);

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

private:
    Rect view_{0, 0, kReferenceWidth, kReferenceHeight};
    bool registered_ = false;
};

}  // namespace ember
