/*
 * Turns anchors, pivot, size and offset into a rectangle by recursing up the parents until one
 * carries a Canvas or has no RectTransform, where the reference space is used. The screen methods
 * convert that result to window pixels, while Stretch and Anchor only write the fields it is
 * computed from. Nothing is cached, so a change to a parent shows in the next call.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace ember {

namespace {
RectTransform* ParentRect(const RectTransform& rt) {
    Transform* p = rt.transform()->parent();
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}
}  // namespace

Rect RectTransform::rect() const {
    Rect parent{0, 0, Canvas::kReferenceWidth, Canvas::kReferenceHeight};
    Transform* pt = transform()->parent();
    // A canvas root has no rect of its own: it is the reference space.
    if (pt && !pt->gameObject()->GetComponent<Canvas>())
        if (RectTransform* prt = ParentRect(*this)) parent = prt->rect();
    float x0 = parent.x + parent.w * anchorMin.x, x1 = parent.x + parent.w * anchorMax.x;
    float y0 = parent.y + parent.h * anchorMin.y, y1 = parent.y + parent.h * anchorMax.y;
    Vec3 scale = transform()->localScale();
    Vec3 offset = transform()->localPosition();
    float w = (x1 - x0) + sizeDelta.x, h = (y1 - y0) + sizeDelta.y;
    float px = x0 + (x1 - x0) * pivot.x + anchoredPosition.x + offset.x;
    float py = y0 + (y1 - y0) * pivot.y + anchoredPosition.y + offset.y;
    // Scaling after the pivot point is fixed makes the rect grow around it. Children see only the
    // scaled width and height; their own sizeDelta is not scaled.
    w *= scale.x;
    h *= scale.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

Canvas* RectTransform::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>();
}

Rect RectTransform::screenRect() const {
    Canvas* c = canvas();
    Rect r = rect();
    return c ? c->ToScreen(r) : Rect{r.x, Canvas::kReferenceHeight - r.y - r.h, r.w, r.h};
}

Vec2 RectTransform::screenCenter() const {
    Rect r = screenRect();
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    // With left 10 and right 30 in a parent 200 wide, the width is 160 and the pivot lies at 90,
    // so the element spans 10 to 170.
    sizeDelta = {-(left + right), -(bottom + top)};
    anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

void RectTransform::Anchor(Vec2 point, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = pivot = point;
    anchoredPosition = position;
    sizeDelta = size;
}

}  // namespace ember
