#pragma once
// Measuring and rasterising a (rich) text block with SDL_ttf. Lines come from
// '\n' and, with a wrap width, from breaks at spaces; each line is aligned
// inside the block by the horizontal alignment.
#include <string_view>

#include "engine/core/Math.h"

namespace ember {

struct UIRaster;

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
    int pixelSize = 32;
    bool bold = false;
    bool rich = true;
    Color color{1, 1, 1, 1};  // colour of untagged text; its alpha is applied when drawing
    HAlign align = HAlign::Left;
    float lineSpacing = 1.0f;  // multiple of the font's line skip
    int wrapWidth = 0;         // pixels; words move to a new line past it (0 = no wrapping)
};

// True when two styles give the same pixels (alpha is not part of a raster).
inline bool SameRaster(const TextStyle& a, const TextStyle& b) {
    return a.pixelSize == b.pixelSize && a.bold == b.bold && a.rich == b.rich && a.align == b.align &&
           a.lineSpacing == b.lineSpacing && a.wrapWidth == b.wrapWidth && a.color.r == b.color.r &&
           a.color.g == b.color.g && a.color.b == b.color.b;
}

class TextLayout {
public:
    // Size in pixels of the block at the style's pixel size; {0, 0} for an empty
    // text or when no font can be opened.
    static Vec2 Measure(std::string_view text, const TextStyle& style);
    // Renders the block into `out` (replacing its pixels). False when there is
    // nothing to draw.
    static bool Rasterize(std::string_view text, const TextStyle& style, UIRaster& out);
    // Largest pixel size in [minSize, maxSize] whose block fits in `box`
    // (pixels); minSize when none fits.
    static int FitSize(std::string_view text, TextStyle style, Vec2 box, int minSize, int maxSize);
};

}  // namespace ember
