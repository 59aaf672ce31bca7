/*
 * Turns an image's rectangle into an outline in window pixels and passes it to the draw list.
 * Paint takes one of two routes: with a border width above 0 it builds a ring and ignores the fill
 * settings, otherwise BuildOutline rounds the rectangle and cuts it down to the filled part. The
 * point lists are members or a shared scratch vector, so repeated painting reuses their memory.
 */
#include "engine/ui/UIImage.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawList.h"

namespace ember {

namespace {
// One vector serves every image, so its contents hold only until the next BuildOutline call.
std::vector<Vec2>& Scratch() {
    static std::vector<Vec2> s = [] {
        std::vector<Vec2> v;
        v.reserve(128);
        return v;
    }();
    return s;
}
}  // namespace

void UIImage::BuildOutline(const Canvas& canvas, std::vector<Vec2>& out) const {
    out.clear();
    Rect r = canvas.ToScreen(rectTransform()->rect());
    if (r.w <= 0 || r.h <= 0) return;
    // Clamped again because fillAmount is public and can be set without SetFill.
    float amount = mathf::Clamp01(fillAmount);
    if (fillMethod != FillMethod::None && amount <= 0) return;
    std::vector<Vec2>& shape = Scratch();
    uishape::RoundedRect(r, cornerRadius * canvas.scale(), shape);
    switch (fillMethod) {
        case FillMethod::None:
            out = shape;
            break;
        case FillMethod::Horizontal:
            // The clip keeps points whose dot product with the normal is at most the limit. With x
            // 100, width 200 and amount 0.25, a fill from the right keeps -x <= -250, that is x
            // from 250 to 300.
            if (fillOrigin == kOriginRight)
                uishape::ClipHalfPlane(shape, {-1, 0}, -(r.x + r.w * (1 - amount)), out);
            else
                uishape::ClipHalfPlane(shape, {1, 0}, r.x + r.w * amount, out);
            break;
        case FillMethod::Vertical:
            // Screen y grows downwards.
            if (fillOrigin == kOriginTop)
                uishape::ClipHalfPlane(shape, {0, 1}, r.y + r.h * amount, out);
            else
                uishape::ClipHalfPlane(shape, {0, -1}, -(r.y + r.h * (1 - amount)), out);
            break;
        case FillMethod::Radial360: {
            if (amount >= 1) {
                out = shape;
                break;
            }
            Vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
            // In C++ % keeps the sign, so the second step brings negative origins into 0..3: -1
            // becomes 3, which is 270 degrees.
            float start = 90.0f * float(((fillOrigin % 4) + 4) % 4);
            if (!fillClockwise) start = -start;
            uishape::RadialSlice(shape, c, start, amount, fillClockwise, out);
            break;
        }
    }
}

void UIImage::Paint(UIDrawList& list, const Canvas& canvas) {
    Color c = drawColor();
    if (c.a <= 0) return;
    if (borderWidth > 0) {
        Rect r = canvas.ToScreen(rectTransform()->rect());
        if (r.w <= 0 || r.h <= 0) return;
        float s = canvas.scale();
        uishape::RoundedRing(r, cornerRadius * s, borderWidth * s, outline_, inner_, normals_);
        if (sprite.empty())
            list.Begin(UITextureKind::None, nullptr, nullptr);
        else
            list.Begin(UITextureKind::Sprite, &sprite, nullptr);
        list.AddRing(outline_.data(), inner_.data(), normals_.data(), int(outline_.size()), c, r,
                     sprite.empty() ? 1.0f : 0.0f);
        return;
    }
    BuildOutline(canvas, outline_);
    // Also catches the empty outline left by a zero-sized rectangle or a zero fill.
    if (outline_.size() < 3) return;
    Rect r = canvas.ToScreen(rectTransform()->rect());
    if (sprite.empty())
        list.Begin(UITextureKind::None, nullptr, nullptr);
    else
        list.Begin(UITextureKind::Sprite, &sprite, nullptr);
    // Sprites have their own soft edges; plain shapes get a smoothing ring.
    list.AddConvex(outline_.data(), int(outline_.size()), c, r, sprite.empty() ? 1.0f : 0.0f);
}

}  // namespace ember
