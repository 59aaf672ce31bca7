/*
 * Draws a block of text at a world position and reports its size in world units. Draw projects the
 * position, rasterises the text for the pixels it covers, then queues one textured quad, or two
 * with a shadow. The raster is kept between frames together with the scale it was made at, and
 * WorldSize converts it back to units by that scale. Until a raster exists, WorldSize relies on a
 * cached measurement instead, so GetWorldBounds can answer before the first Draw.
 */
#include "engine/ui/WorldText.h"

#include "engine/core/GameObject.h"
#include "engine/render/DrawContext.h"
#include "engine/ui/UIOverlay.h"

namespace ember {

namespace {
// Measuring size for bounds before the first draw: big enough that hinting does
// not distort the proportions.
constexpr int kMeasurePixels = 64;

}  // namespace

TextStyle WorldText::StyleAt(int pixelSize, float pixelsPerUnit) const {
    TextStyle s;
    // A positive width never falls to 0, which would mean no wrapping: 0.005 units at 100 pixels
    // per unit floors to 0 and becomes 1.
    s.wrapWidth = wrapWidth > 0 ? std::max(1, int(std::floor(wrapWidth * pixelsPerUnit))) : 0;
    s.pixelSize = pixelSize;
    s.bold = bold;
    s.rich = richText;
    // Alpha stays 1 here because Draw applies the fade through the quad's colour, so fading leaves
    // the style unchanged.
    s.color = {color.r, color.g, color.b, 1};
    s.align = alignH;
    s.lineSpacing = lineSpacing;
    return s;
}

Vec2 WorldText::WorldSize() const {
    if (raster_.surface && rasterPixelsPerUnit_ > 0)
        return {float(raster_.width()) / rasterPixelsPerUnit_,
                float(raster_.height()) / rasterPixelsPerUnit_};
    Measure& m = measure_;
    // The initial fontSize of -1 makes the first call with a positive size measure.
    if (m.fontSize != fontSize || m.wrapWidth != wrapWidth || m.lineSpacing != lineSpacing ||
        m.bold != bold || m.richText != richText || m.text != text) {
        // With fontSize 0.5 the scale is 128 pixels per unit, so a block measured 256 pixels wide
        // comes out as 256 * 0.5 / 64 = 2 units.
        const Vec2 px = TextLayout::Measure(text, StyleAt(kMeasurePixels, float(kMeasurePixels) / fontSize));
        m.size = px * (fontSize / float(kMeasurePixels));
        m.text = text;
        m.fontSize = fontSize;
        m.wrapWidth = wrapWidth;
        m.lineSpacing = lineSpacing;
        m.bold = bold;
        m.richText = richText;
    }
    return m.size;
}

bool WorldText::GetWorldBounds(WorldBounds& out) const {
    if (text.empty()) return false;
    Vec2 size = WorldSize();
    Vec3 p = transform()->position();
    // The rect starts at its lowest x and y, with world y pointing up: a 2 by 1 block centred on
    // (10, 5) starts at (9, 4.5).
    float x = alignH == HAlign::Left ? p.x : alignH == HAlign::Right ? p.x - size.x : p.x - size.x * 0.5f;
    float y = alignV == VAlign::Top ? p.y - size.y : alignV == VAlign::Bottom ? p.y : p.y - size.y * 0.5f;
    out.rect = {x, y, size.x, size.y};
    out.z = p.z;
    return true;
}

void WorldText::Draw(const DrawContext& ctx) {
    if (text.empty() || color.a <= 0) return;
    Vec3 p = transform()->position();
    p.x += ctx.offset.x;
    p.y += ctx.offset.y;
    Vec2 screen;
    float ppu = 0;
    if (!ctx.view.WorldToScreen(p, screen, ppu) || ppu <= 0) return;
    TextStyle style = StyleAt(std::max(1, int(std::lround(fontSize * ppu))), ppu);
    if (!SameRaster(style, key_) || text != rasterText_) {
        key_ = style;
        rasterText_ = text;
        // Changes only along with the raster, since WorldSize divides the raster's pixels by it.
        rasterPixelsPerUnit_ = ppu;
        TextLayout::Rasterize(text, style, raster_);
    }
    RenderDevice* device = ctx.batch.device();
    if (!raster_.surface || !device) return;
    TextureHandle tex = UploadRaster(*device, raster_);
    if (!tex) return;
    float w = float(raster_.width()), h = float(raster_.height());
    float x = alignH == HAlign::Left    ? screen.x
              : alignH == HAlign::Right ? screen.x - w
                                        : screen.x - w * 0.5f;
    float y = alignV == VAlign::Top      ? screen.y
              : alignV == VAlign::Bottom ? screen.y - h
                                         : screen.y - h * 0.5f;
    // Whole pixels keep the text sharp: a 45 pixel wide block centred on x = 100 starts at 77.5,
    // rounded to 78.
    x = std::round(x);
    y = std::round(y);
    if (shadow) {
        // Screen y points down, hence the minus: an offset of -0.04 at 100 pixels per unit moves
        // the shadow 4 pixels down.
        float sx = std::round(shadowOffset.x * ppu), sy = -std::round(shadowOffset.y * ppu);
        Color32 k = Color32::From({shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * color.a});
        ctx.batch.AddQuad(tex, BlendMode::Alpha, {{x + sx, y + sy}, k, {0, 0}},
                          {{x + sx + w, y + sy}, k, {1, 0}}, {{x + sx + w, y + sy + h}, k, {1, 1}},
                          {{x + sx, y + sy + h}, k, {0, 1}});
    }
    // White, because the raster already carries the text's colours; only the fade is added.
    Color32 c = Color32::From({1, 1, 1, color.a});
    ctx.batch.AddQuad(tex, BlendMode::Alpha, {{x, y}, c, {0, 0}}, {{x + w, y}, c, {1, 0}},
                      {{x + w, y + h}, c, {1, 1}}, {{x, y + h}, c, {0, 1}});
}

}  // namespace ember
