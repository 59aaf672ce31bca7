/*
 * Converts between y-up reference units and y-down window pixels, and keeps the canvas registered
 * with the EventSystem while it lives.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"

namespace ember {

Vec2 Canvas::ToScreen(Vec2 ref) const {
    // With a 960x540 view at 0,0 the scale is 0.5, so reference 100,1080 lands on pixel 50,0.
    float s = scale();
    return {view_.x + ref.x * s, view_.y + (kReferenceHeight - ref.y) * s};
}

Vec2 Canvas::ToReference(Vec2 screen) const {
    float s = scale();
    // A view without height would divide by zero.
    if (s <= 0) return {};
    return {(screen.x - view_.x) / s, kReferenceHeight - (screen.y - view_.y) / s};
}

Rect Canvas::ToScreen(Rect ref) const {
    float s = scale();
    // The top edge is y + h in reference space, the smaller y in pixels.
    Vec2 topLeft = ToScreen(Vec2{ref.x, ref.y + ref.h});
    return {topLeft.x, topLeft.y, ref.w * s, ref.h * s};
}

Rect Canvas::Letterbox(float w, float h) {
    return Camera::LetterboxPixels(w, h, kReferenceWidth / kReferenceHeight);
}

void Canvas::Awake() {
    EventSystem& es = EventSystem::Get(scene());
    es.RegisterCanvas(this);
    registered_ = true;
}

void Canvas::OnDestroy() {
    if (!registered_) return;
    if (auto* es = scene().GetSystem<EventSystem>()) es->UnregisterCanvas(this);
    registered_ = false;
}

}  // namespace ember
