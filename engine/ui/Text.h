#pragma once
// A text label in a canvas: DejaVu Sans (regular or bold), rich-text colour
// tags, '\n' line breaks, alignment inside its rect, and optional auto-fit that
// shrinks the size between minFontSize and maxFontSize until the text fits.
// Sizes are in reference units; the text is rasterised at the canvas's pixel
// size and only again when something that changes its pixels changes.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIDrawList.h"

namespace ember {

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }  // labels let pointers through to their button

    std::string text;
    float fontSize = 36;
    bool bold = false;
    bool richText = true;
    HAlign alignH = HAlign::Center;
    VAlign alignV = VAlign::Middle;
    float lineSpacing = 1.0f;
    // Breaks lines at spaces to stay inside the rect's width.
    bool wordWrap = false;
    bool autoFit = false;
    float minFontSize = 12;
    float maxFontSize = 72;
    // A drop shadow under the glyphs, for text over busy backgrounds.
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.6f};
    Vec2 shadowOffset{3, -3};  // reference units, y up

    void SetText(std::string_view t) {
        if (text != t) text.assign(t.data(), t.size());
    }
    // Size of the whole text in reference units at a font size (default: fontSize).
    Vec2 PreferredSize() const { return PreferredSize(fontSize); }
    Vec2 PreferredSize(float size) const;
    // The size auto-fit picks for the current rect, in reference units (fontSize
    // when auto-fit is off). Integer sizes are tried.
    float FittedFontSize() const;
    // Pixel size the last raster used (0 before the first paint).
    int rasterPixelSize() const { return key_.pixelSize; }
    const UIRaster& raster() const { return raster_; }
    // How many times the pixels were rebuilt; a steady frame must not change it.
    uint32_t rasterCount() const { return raster_.revision; }

    void Paint(UIDrawList& list, const Canvas& canvas) override;

private:
    // `wrapPixels` is the wrap width at that pixel size (ignored without wordWrap).
    TextStyle StyleAt(int pixelSize, float wrapPixels) const;
    int PixelSize(const Canvas& canvas);

    UIRaster raster_;
    std::string rasterText_;
    TextStyle key_{0};
    // Auto-fit result for the last rect and text.
    std::string fitText_;
    TextStyle fitStyle_{0};
    Vec2 fitBox_{-1, -1};
    float fitMin_ = 0, fitMax_ = 0;
    int fitPixels_ = 0;
};

}  // namespace ember
