#include "engine/ui/Text.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace ember {

namespace {}  // namespace

TextStyle Text::StyleAt(int pixelSize, float wrapPixels) const {
    TextStyle s;
    s.wrapWidth = wordWrap ? std::max(1, int(std::floor(wrapPixels))) : 0;
    s.pixelSize = pixelSize;
    s.bold = bold;
    s.rich = richText;
    // Alpha is applied when drawing, so fading a text never re-rasterises it.
    s.color = {color.r, color.g, color.b, 1};
    s.align = alignH;
    s.lineSpacing = lineSpacing;
    return s;
}

Vec2 Text::PreferredSize(float size) const {
    return TextLayout::Measure(text, StyleAt(int(std::lround(size)), rectTransform()->rect().w));
}

float Text::FittedFontSize() const {
    if (!autoFit) return fontSize;
    Rect r = rectTransform()->rect();
    return float(TextLayout::FitSize(text, StyleAt(0, r.w), {r.w, r.h}, int(std::lround(minFontSize)),
                                     int(std::lround(maxFontSize))));
}

int Text::PixelSize(const Canvas& canvas) {
    float scale = canvas.scale();
    if (!autoFit) return std::max(1, int(std::lround(fontSize * scale)));
    Rect r = canvas.ToScreen(rectTransform()->rect());
    Vec2 box{r.w, r.h};
    TextStyle fitStyle = StyleAt(0, box.x);
    if (box == fitBox_ && minFontSize == fitMin_ && maxFontSize == fitMax_ &&
        SameRaster(fitStyle, fitStyle_) && text == fitText_)
        return fitPixels_;
    fitStyle_ = fitStyle;
    fitBox_ = box;
    fitMin_ = minFontSize;
    fitMax_ = maxFontSize;
    fitText_ = text;
    // Fitting in pixels keeps the result exact for the size actually drawn.
    fitPixels_ = TextLayout::FitSize(text, fitStyle, box, std::max(1, int(std::lround(minFontSize * scale))),
                                     std::max(1, int(std::lround(maxFontSize * scale))));
    return fitPixels_;
}

void Text::Paint(UIDrawList& list, const Canvas& canvas) {
    if (text.empty()) return;
    Color c = drawColor();
    if (c.a <= 0) return;
    TextStyle style = StyleAt(PixelSize(canvas), canvas.ToScreen(rectTransform()->rect()).w);
    if (!SameRaster(style, key_) || text != rasterText_) {
        key_ = style;
        rasterText_ = text;
        TextLayout::Rasterize(text, style, raster_);
    }
    if (!raster_.surface) return;
    Rect r = canvas.ToScreen(rectTransform()->rect());
    float w = float(raster_.width()), h = float(raster_.height());
    float x = alignH == HAlign::Left ? r.x : alignH == HAlign::Right ? r.x + r.w - w : r.x + (r.w - w) * 0.5f;
    float y = alignV == VAlign::Top ? r.y : alignV == VAlign::Bottom ? r.y + r.h - h : r.y + (r.h - h) * 0.5f;
    // Whole pixels keep the glyphs as sharp as they were rasterised.
    x = std::round(x);
    y = std::round(y);
    list.Begin(UITextureKind::Raster, nullptr, &raster_);
    if (shadow) {
        // The same raster multiplied down to the shadow colour.
        float s = canvas.scale();
        Rect sr{x + std::round(shadowOffset.x * s), y - std::round(shadowOffset.y * s), w, h};
        list.AddQuad(sr, {shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * c.a});
    }
    // The raster already holds the text's colours; the vertices add fade and state.
    Color t = stateTint();
    list.AddQuad({x, y, w, h}, {t.r, t.g, t.b, c.a});
}

}  // namespace ember
