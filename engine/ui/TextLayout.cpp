/*
 * Measures, wraps and draws styled text with SDL_ttf. Layout parses the text into runs, wraps them
 * if asked, and leaves both the runs and the width of each line in the shared scratch; Rasterize
 * then draws from exactly those, so no other layout may happen in between. FitSize repeats Measure
 * at different pixel sizes to find the largest that fits a box.
 */
#include "engine/ui/TextLayout.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UIDrawList.h"

namespace ember {

namespace {
// One thread draws the UI, so the scratch buffers are shared and keep their
// capacity across frames.
struct Scratch {
    // Result of the latest Layout, overwritten by the next one; wrapped is only the buffer that
    // Wrap swaps with it.
    std::vector<TextRun> runs;
    std::vector<TextRun> wrapped;
    std::vector<int> lineWidths;
    // Holds a null-terminated copy of a run, since SDL_ttf takes C strings and a slice of the text
    // has no terminator of its own.
    std::string piece;
    Scratch() {
        runs.reserve(64);
        wrapped.reserve(64);
        lineWidths.reserve(16);
        piece.reserve(256);
    }
};
Scratch& S() {
    static Scratch s;
    return s;
}

int RunWidth(TTF_Font* font, std::string_view text, const TextRun& r) {
    if (r.end <= r.begin) return 0;
    std::string& p = S().piece;
    p.assign(text.substr(r.begin, r.end - r.begin));
    int w = 0, h = 0;
    // A run that cannot be measured counts as zero wide instead of failing the whole layout.
    if (TTF_SizeUTF8(font, p.c_str(), &w, &h) != 0) return 0;
    return w;
}

int Width(TTF_Font* font, std::string_view text, int begin, int end) {
    TextRun r;
    r.begin = begin;
    r.end = end;
    return RunWidth(font, text, r);
}

// Breaks runs at spaces so that no line is wider than `width` (a single word
// that is wider stays whole). The space a line breaks at is dropped.
void Wrap(TTF_Font* font, std::string_view text, int width, std::vector<TextRun>& runs,
          std::vector<TextRun>& out) {
    out.clear();
    // Carried across runs, because a line may consist of several colours; only a line break resets
    // it.
    int x = 0;
    for (const TextRun& r : runs) {
        int pieceStart = r.begin;
        int pos = r.begin;
        while (pos < r.end) {
            // The next word with its trailing spaces.
            int wordEnd = pos;
            while (wordEnd < r.end && text[wordEnd] != ' ') ++wordEnd;
            int spaceEnd = wordEnd;
            while (spaceEnd < r.end && text[spaceEnd] == ' ') ++spaceEnd;
            int wordWidth = Width(font, text, pos, wordEnd);
            // The word is tested without its trailing spaces, and the first word on a line passes
            // at any width. With width 100, a 60 pixel word, a 5 pixel space and a 50 pixel word
            // reach 115, so the second word starts a new line.
            if (x > 0 && x + wordWidth > width) {
                // Break before this word; trailing spaces of the line go.
                int lineEnd = pos;
                while (lineEnd > pieceStart && text[lineEnd - 1] == ' ') --lineEnd;
                TextRun head = r;
                head.begin = pieceStart;
                head.end = lineEnd;
                head.lineBreakAfter = true;
                out.push_back(head);
                pieceStart = pos;
                x = 0;
            }
            x += Width(font, text, pos, spaceEnd);
            pos = spaceEnd;
        }
        // Pushed even when empty, because it carries the run's own line break. Its end and colour
        // come from the original run.
        TextRun tail = r;
        tail.begin = pieceStart;
        out.push_back(tail);
        if (r.lineBreakAfter) x = 0;
    }
    runs.swap(out);
}

// Fills the line widths and returns the block size.
Vec2 Layout(TTF_Font* font, std::string_view text, const TextStyle& style) {
    Scratch& s = S();
    ParseRichText(text, style.color, style.rich, s.runs);
    if (style.wrapWidth > 0) Wrap(font, text, style.wrapWidth, s.runs, s.wrapped);
    s.lineWidths.clear();
    int line = 0;
    bool any = false;
    for (const TextRun& r : s.runs) {
        line += RunWidth(font, text, r);
        any = any || r.end > r.begin;
        if (r.lineBreakAfter) {
            s.lineWidths.push_back(line);
            line = 0;
        }
    }
    // The last line has no break after it, so it is added here. This leaves one width per line, in
    // the order Rasterize counts them.
    s.lineWidths.push_back(line);
    if (!any) return {0, 0};
    int maxW = 0;
    for (int w : s.lineWidths) maxW = std::max(maxW, w);
    float skip = float(TTF_FontLineSkip(font)) * style.lineSpacing;
    // The skip applies between lines and the last one takes the full font height: three lines with
    // a skip of 40 and a height of 38 need 118 pixels.
    float h = skip * float(s.lineWidths.size() - 1) + float(TTF_FontHeight(font));
    return {float(maxW), std::ceil(h)};
}
}  // namespace

Vec2 TextLayout::Measure(std::string_view text, const TextStyle& style) {
    TTF_Font* font = Fonts::Get(style.pixelSize, style.bold);
    if (!font || text.empty()) return {0, 0};
    return Layout(font, text, style);
}

bool TextLayout::Rasterize(std::string_view text, const TextStyle& style, UIRaster& out) {
    TTF_Font* font = Fonts::Get(style.pixelSize, style.bold);
    if (!font || text.empty()) {
        out.Clear();
        return false;
    }
    Vec2 size = Layout(font, text, style);
    if (size.x <= 0 || size.y <= 0) {
        out.Clear();
        return false;
    }
    SDL_Surface* block =
        SDL_CreateRGBSurfaceWithFormat(0, int(size.x), int(size.y), 32, SDL_PIXELFORMAT_RGBA32);
    if (!block) {
        out.Clear();
        return false;
    }
    // Starts fully transparent, so whatever no glyph surface covers stays invisible.
    SDL_FillRect(block, nullptr, 0);
    Scratch& s = S();
    float skip = float(TTF_FontLineSkip(font)) * style.lineSpacing;
    int line = 0;
    // Negative means that a line is starting and its offset is still to be computed. Real offsets
    // are never negative, as no line is wider than the block.
    int x = -1;
    for (const TextRun& r : s.runs) {
        if (x < 0) {
            int w = s.lineWidths[line];
            // Centred, a line of 120 pixels in a block of 200 starts at 40.
            x = style.align == HAlign::Left    ? 0
                : style.align == HAlign::Right ? int(size.x) - w
                                               : (int(size.x) - w) / 2;
        }
        if (r.end > r.begin) {
            s.piece.assign(text.substr(r.begin, r.end - r.begin));
            auto byte = [](float v) { return Uint8(std::lround(mathf::Clamp01(v) * 255.0f)); };
            SDL_Color c{byte(r.color.r), byte(r.color.g), byte(r.color.b), byte(r.color.a)};
            if (SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, s.piece.c_str(), c)) {
                // Runs never overlap, so copying keeps straight alpha intact.
                SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
                SDL_Rect dst{x, int(std::lround(skip * float(line))), glyphs->w, glyphs->h};
                SDL_BlitSurface(glyphs, nullptr, block, &dst);
                // Advances by the width actually rendered, so the next run on the line starts
                // where this one's surface ends.
                x += glyphs->w;
                SDL_FreeSurface(glyphs);
            }
        }
        if (r.lineBreakAfter) {
            ++line;
            x = -1;
        }
    }
    out.SetSurface(block);
    return true;
}

// Binary search over whole pixel sizes, which relies on text not getting smaller as the size
// grows. From 12 to 20 with 15 as the largest fit, it tries 20, 12, 16, 14 and 15. The style is a
// copy, so the caller's pixelSize is untouched.
int TextLayout::FitSize(std::string_view text, TextStyle style, Vec2 box, int minSize, int maxSize) {
    if (maxSize < minSize) std::swap(minSize, maxSize);
    auto fits = [&](int size) {
        style.pixelSize = size;
        Vec2 m = Measure(text, style);
        return m.x <= box.x && m.y <= box.y;
    };
    // Also establishes that hi does not fit, which the loop depends on. Text that measures as
    // zero, such as when no font opens, ends here for any box that is not negative.
    if (fits(maxSize)) return maxSize;
    int lo = minSize, hi = maxSize;  // answer in [lo, hi): lo fits or is the floor, hi does not fit
    // The minimum is returned even though it does not fit, so the text may then exceed the box.
    if (!fits(lo)) return minSize;
    while (hi - lo > 1) {
        int mid = (lo + hi) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

}  // namespace ember
