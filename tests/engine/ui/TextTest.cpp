/*
 * Checks text measuring, fitting, wrapping and rasterising, and the lifetime of the surfaces and
 * fonts behind them. The TextLayout tests pass a TextStyle directly, while the Text tests go
 * through a component in a UIScene and count rasterisations with rasterCount(). Fonts is shared by
 * the whole process, so a test that changes its path or shuts it down must leave it usable for the
 * next one. Tests that call TextLayout directly mostly begin with Fonts::Init.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "UITestScene.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Font.h"
#include "engine/ui/UIDrawList.h"

using namespace ember;
using namespace ember::uitest;

namespace {
TextStyle Style(int px) {
    TextStyle s;
    s.pixelSize = px;
    return s;
}
}  // namespace

TEST(TextLayout, MeasuresLinesAndIgnoresTags) {
    // Stops here if no font loads. Measuring without a font gives zero sizes, and some equalities
    // below would then hold for the wrong reason.
    ASSERT_TRUE(Fonts::Init());
    Vec2 one = TextLayout::Measure("Gems", Style(32));
    Vec2 two = TextLayout::Measure("Gems\nGems", Style(32));
    Vec2 wider = TextLayout::Measure("Gems Gems", Style(32));
    Vec2 tagged = TextLayout::Measure("<color=#FF0000>Gems</color>", Style(32));
    Vec2 big = TextLayout::Measure("Gems", Style(64));
    EXPECT_GT(one.x, 0);
    // The block is as wide as its widest line, so repeating the same line adds height only.
    EXPECT_EQ(two.x, one.x);
    EXPECT_GT(two.y, one.y * 1.5f);
    EXPECT_GT(wider.x, one.x * 2);
    EXPECT_EQ(tagged, one) << "valid tags take no space";
    // Doubling the pixel size does not exactly double the width, because glyph metrics are fitted
    // to the pixel grid at each size; hence the 15 % margin.
    EXPECT_NEAR(big.x, one.x * 2, one.x * 0.15f);
    // Empty text has no height either, not the height of one blank line.
    EXPECT_EQ(TextLayout::Measure("", Style(32)), (Vec2{0, 0}));
    // A broken tag is text, so it is measured.
    EXPECT_GT(TextLayout::Measure("<color=#F00>Gems</color>", Style(32)).x, one.x * 2);
}

struct FitCase {
    const char* what;
    const char* text;
    Vec2 box;
    int minSize, maxSize;
};

TEST(TextLayout, AutoFitPicksTheLargestSizeThatFits) {
    ASSERT_TRUE(Fonts::Init());
    const FitCase cases[] = {
        {"long line in a narrow box", "Tutorial: jump on the glass blocks to break them", {400, 60}, 8, 72},
        {"two lines in a short box", "Stage Clear !\nThree stars", {600, 70}, 8, 72},
        {"wide box, height decides", "Ready", {1000, 50}, 8, 200},
        {"odd bounds", "0 : 5", {123, 41}, 9, 61},
    };
    for (const FitCase& c : cases) {
        // The style's own size is passed as 0 because the answer comes from the two bounds.
        int s = TextLayout::FitSize(c.text, Style(0), c.box, c.minSize, c.maxSize);
        // The result must lie strictly between the bounds. At a bound it could be the fallback for
        // text that fits nowhere or everywhere, and the check at s + 1 would prove nothing.
        ASSERT_GT(s, c.minSize) << c.what;
        ASSERT_LT(s, c.maxSize) << c.what;
        Vec2 at = TextLayout::Measure(c.text, Style(s));
        Vec2 above = TextLayout::Measure(c.text, Style(s + 1));
        EXPECT_TRUE(at.x <= c.box.x && at.y <= c.box.y) << c.what << " fits at " << s;
        // One dimension too large is enough to reject the bigger size, so this holds whether width
        // or height is the limit.
        EXPECT_FALSE(above.x <= c.box.x && above.y <= c.box.y) << c.what << " must not fit at " << s + 1;
    }
    EXPECT_EQ(TextLayout::FitSize("x", Style(0), {1000, 1000}, 10, 40), 40) << "everything fits: the maximum";
    EXPECT_EQ(TextLayout::FitSize("a very long text", Style(0), {5, 5}, 10, 40), 10)
        << "nothing fits: the minimum";
}

TEST(Text, AutoFitOnAComponentUsesItsRect) {
    UIScene s;
    Text* t = ui::CreateText(s.root(), "Hint", RectDef::Centered({0, 0}, {300, 50}), "Press Fly to take off");
    t->autoFit = true;
    t->minFontSize = 10;
    t->maxFontSize = 80;
    float size = t->FittedFontSize();
    EXPECT_GT(size, 10);
    EXPECT_LT(size, 80);
    Vec2 pref = t->PreferredSize(size);
    EXPECT_LE(pref.x, 300);
    EXPECT_LE(pref.y, 50);
    t->autoFit = false;
    t->fontSize = 33;
    // With fitting off, the fixed fontSize is returned even though a fitted size was computed
    // before.
    EXPECT_EQ(t->FittedFontSize(), 33);
}

TEST(Text, SteadyFramesDoNotRasteriseAgain) {
    UIScene s;
    s.events->SetViewRect(Canvas::Letterbox(1280, 720));
    Text* t = ui::CreateText(s.root(), "Score", RectDef::Centered({0, 0}, {400, 100}), "1234", 48);
    t->autoFit = true;
    UIDrawList list;
    auto frame = [&] {
        // Clearing first means the vertices checked below belong to the latest frame alone.
        list.Clear();
        s.events->Draw(list);
    };
    frame();
    // Later counts are compared with this one, so the test does not depend on how many
    // rasterisations the first frame takes.
    uint32_t first = t->rasterCount();
    ASSERT_GT(first, 0u);
    ASSERT_NE(t->raster().surface, nullptr);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(t->rasterCount(), first) << "nothing changed";

    t->color.a = 0.5f;  // a fade
    frame();
    EXPECT_EQ(t->rasterCount(), first) << "alpha is applied by the vertices";
    EXPECT_NEAR(list.vertices().back().color.a, 0.5f, 1e-6f);

    t->SetText("1234");
    frame();
    EXPECT_EQ(t->rasterCount(), first) << "same text";
    // From here on, each change must cost exactly one new raster: a different string, then a
    // different RGB colour, which unlike alpha is part of the pixels, then a larger view.
    t->SetText("1235");
    frame();
    EXPECT_EQ(t->rasterCount(), first + 1);
    t->color = {1, 0, 0, 1};
    frame();
    EXPECT_EQ(t->rasterCount(), first + 2);
    // The view grows from 1280x720 to 1920x1080, so the same 48-unit text covers 1.5 times as many
    // pixels and the old raster would be blurred.
    s.events->SetViewRect(Canvas::Letterbox(1920, 1080));  // bigger pixels
    frame();
    EXPECT_EQ(t->rasterCount(), first + 3);
}

TEST(Text, RasterHasTheTagColours) {
    ASSERT_TRUE(Fonts::Init());
    UIRaster raster;
    TextStyle style = Style(40);
    style.color = {1, 1, 1, 1};
    // Both halves hold the same two letters, so the colour change falls at the middle of the
    // surface. The base colour is white: if it leaked into a tagged part, the left half would
    // contain blue and the right half red.
    ASSERT_TRUE(TextLayout::Rasterize("<color=#FF0000>MM</color><color=#0000FF>MM</color>", style, raster));
    SDL_Surface* s = raster.surface;
    ASSERT_NE(s, nullptr);
    // Sum the colour of opaque pixels in the left and right halves.
    long redLeft = 0, blueLeft = 0, redRight = 0, blueRight = 0;
    const auto* px = static_cast<const uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            // Rows are stepped by pitch, not by width * 4, since a surface may pad its rows.
            const uint8_t* p = px + y * s->pitch + x * 4;  // R, G, B, A
            // Skips the background and the faint antialiased edges of the glyphs.
            if (p[3] < 200) continue;
            (x < s->w / 2 ? redLeft : redRight) += p[0];
            (x < s->w / 2 ? blueLeft : blueRight) += p[2];
        }
    EXPECT_GT(redLeft, 0);
    EXPECT_EQ(blueLeft, 0);
    EXPECT_GT(blueRight, 0);
    EXPECT_EQ(redRight, 0);
}

TEST(Text, MissingFontFileFallsBackWithoutCrashing) {
    ASSERT_TRUE(Fonts::Init());
    // A copy, needed to restore the shared path at the end. The checks in between are EXPECT and
    // not ASSERT, so a failure still reaches the restore and later tests keep their font.
    std::string keep = Fonts::Path(false);
    Fonts::SetPath("/nonexistent/font.ttf", false);
    EXPECT_EQ(Fonts::Get(20, false), nullptr);
    EXPECT_EQ(TextLayout::Measure("x", Style(20)), (Vec2{0, 0}));
    Fonts::SetPath(keep, false);
    // The earlier failed lookup for the same size must not be remembered once the path is valid
    // again.
    EXPECT_NE(Fonts::Get(20, false), nullptr);
}

TEST(TextLayout, WordWrapKeepsLinesInsideTheWidth) {
    ASSERT_TRUE(Fonts::Init());
    const char* hint = "Jump on the <color=#FF0000>glass blocks</color> to break them and collect the gems";
    TextStyle plain = Style(32);
    TextStyle wrapped = Style(32);
    wrapped.wrapWidth = 260;
    Vec2 oneLine = TextLayout::Measure(hint, plain);
    Vec2 box = TextLayout::Measure(hint, wrapped);
    EXPECT_GT(oneLine.x, 260);
    EXPECT_LE(box.x, 260);
    // More than 2.5 line heights means at least three lines, so the text wrapped repeatedly and
    // was not merely cut at the width.
    EXPECT_GT(box.y, oneLine.y * 2.5f) << "several lines";

    // A word longer than the width stays whole on its own line.
    TextStyle narrow = Style(32);
    narrow.wrapWidth = 40;
    Vec2 word = TextLayout::Measure("Unbreakable", narrow);
    // Wrapping breaks between words only, so the result may be wider than wrapWidth. Callers that
    // need a hard limit must check the measured width.
    EXPECT_EQ(word, TextLayout::Measure("Unbreakable", plain));

    // The raster is the measured block.
    UIRaster raster;
    ASSERT_TRUE(TextLayout::Rasterize(hint, wrapped, raster));
    // Surface sizes are whole pixels, so the measured size is converted to int before comparing.
    EXPECT_EQ(raster.width(), int(box.x));
    EXPECT_EQ(raster.height(), int(box.y));
}

TEST(Text, WrappedAutoFitUsesTheHeight) {
    UIScene s;
    Text* t = ui::CreateText(s.root(), "Tutorial", RectDef::Centered({0, 0}, {500, 200}),
                             "Press the wing button when the gauge is full to fly over the dead end");
    t->wordWrap = true;
    t->autoFit = true;
    t->minFontSize = 10;
    t->maxFontSize = 120;
    float size = t->FittedFontSize();
    // Measures the chosen size and the next one up. With wrapping, a larger size mostly adds
    // lines, so height can be the limit as well as width.
    Vec2 at = t->PreferredSize(size), above = t->PreferredSize(size + 1);
    EXPECT_LE(at.x, 500);
    EXPECT_LE(at.y, 200);
    EXPECT_TRUE(above.x > 500 || above.y > 200);
    t->wordWrap = false;
    // Without wrapping the whole sentence has to fit 500 units across, which forces a smaller size
    // than spreading it over several lines.
    EXPECT_LT(t->FittedFontSize(), size) << "on one line it must be smaller";
}

TEST(Text, TweenFadeChangesAlphaWithoutRasterising) {
    UIScene s;
    Text* t =
        ui::CreateText(s.root(), "WarningText", RectDef::Centered({0, 0}, {600, 100}), "Tap again to return");
    UIImage* img = ui::CreateImage(s.root(), "Flash", RectDef::Fill(), {1, 1, 1, 1});
    UIDrawList list;
    // The first draw makes the raster, so the count taken next is the baseline for the whole fade.
    s.events->Draw(list);
    uint32_t rasters = t->rasterCount();
    Tweens::Of(s.scene).Fade(t->gameObject(), t, 0, 0.5f);
    Tweens::Of(s.scene).Fade(img->gameObject(), img, 0.25f, 0.5f);
    // Drawing on every step matters: a raster made for an intermediate alpha would show up in the
    // count, not just one made at the end.
    for (int i = 0; i < 121; ++i) {
        s.scene.Frame(kHeadlessFrameTime);
        list.Clear();
        s.events->Draw(list);
    }
    EXPECT_FLOAT_EQ(t->color.a, 0);
    EXPECT_FLOAT_EQ(img->color.a, 0.25f);
    EXPECT_EQ(t->color.r, UIPalette::kText.r) << "a fade keeps the colour";
    EXPECT_EQ(t->rasterCount(), rasters);
}

// Destroyed labels must give their pixels back: a menu that builds and drops
// texts would otherwise grow by every raster it ever made. The test holds one
// extra reference to the surface, so its count shows whether the text let go.
TEST(Text, DestroyedTextFreesItsPixels) {
    UIScene s;
    s.events->SetViewRect(Canvas::Letterbox(1280, 720));
    Text* t = ui::CreateText(s.root(), "Score", RectDef::Centered({0, 0}, {400, 100}), "1234", 48);
    UIDrawList list;
    s.events->Draw(list);
    SDL_Surface* pixels = t->raster().surface;
    ASSERT_NE(pixels, nullptr);
    // SDL frees a surface when its count drops to zero. Without this extra count, reading refcount
    // after the destroy would touch freed memory.
    ++pixels->refcount;
    // After this call t is dangling; only the pixels pointer may still be used.
    s.scene.DestroyImmediate(t->gameObject());
    EXPECT_EQ(pixels->refcount, 1) << "the destroyed text still owns its surface";
    // Drops the last reference, which frees the surface.
    SDL_FreeSurface(pixels);
}

// A program closes its fonts when it ends; one that starts the game again in the
// same process (tests, tools) must get working fonts back, not closed ones.
TEST(Fonts, ShutdownStopsTheFontLibraryAndTheNextUseStartsIt) {
    // Opens a font for both flag values before the shutdown, so there is something to close. No
    // Fonts::Init is needed, because Get starts the library itself.
    ASSERT_NE(Fonts::Get(20, false), nullptr);
    ASSERT_NE(Fonts::Get(20, true), nullptr);
    Fonts::Shutdown();
    // TTF_WasInit returns how many initialisations are still open, so zero means that none was
    // left unbalanced.
    EXPECT_EQ(TTF_WasInit(), 0);
    EXPECT_NE(Fonts::Get(20, false), nullptr);
    EXPECT_GT(TTF_WasInit(), 0);
    EXPECT_GT(TextLayout::Measure("Gems", Style(20)).x, 0);
}
