#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/SpriteAtlas.h"

using namespace ember;

namespace {

const char* const kGameSprites[] = {
    "circle",   "ring",    "roundbox", "box",    "block_iron",  "block_glass", "triangle",  "spike",  "gem",
    "supergem", "megagem", "heart",    "glow",   "blob",        "dagger",      "sword",     "gear",   "star",
    "wing",     "rock",    "crate",    "soul",   "cloud",       "hero_body",   "hero_eye",  "spirit", "spark",
    "alien",    "chaser",  "spiral",   "portal", "cloud_large", "rock_large",  "glow_large"};

}  // namespace

TEST(SpriteAtlas, PaintingIsDeterministic) {
    SpriteAtlas a, b;
    ASSERT_EQ(a.pages().size(), b.pages().size());
    for (size_t i = 0; i < a.pages().size(); ++i) EXPECT_EQ(HashImage(a.pages()[i]), HashImage(b.pages()[i]));
    EXPECT_EQ(a.Names(), b.Names());
}

TEST(SpriteAtlas, EveryGameSpriteIsPaintedInsideItsOwnRegion) {
    const SpriteAtlas& atlas = SpriteAtlas::Default();
    std::vector<const Sprite*> seen;
    for (const char* name : kGameSprites) {
        SCOPED_TRACE(name);
        const Sprite* s = atlas.Find(name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->name, name);
        const Image& page = atlas.pages().at(size_t(s->page));
        ASSERT_GT(s->region.w, 0);
        ASSERT_LE(s->region.x + s->region.w, page.width);
        ASSERT_LE(s->region.y + s->region.h, page.height);
        // Something is painted, and it is grey so that a tint decides its colour.
        int opaque = 0, coloured = 0;
        for (int y = s->region.y; y < s->region.y + s->region.h; ++y)
            for (int x = s->region.x; x < s->region.x + s->region.w; ++x) {
                const uint8_t* p = page.At(x, y);
                if (p[3] > 128) ++opaque;
                if (p[3] > 0 && (p[0] != p[1] || p[1] != p[2])) ++coloured;
            }
        EXPECT_GT(opaque, s->region.w * s->region.h / 20);
        EXPECT_EQ(coloured, 0);
        // Anti-aliased edges: some pixels are partly covered.
        int partial = 0;
        for (int y = s->region.y; y < s->region.y + s->region.h; ++y)
            for (int x = s->region.x; x < s->region.x + s->region.w; ++x) {
                uint8_t a = page.At(x, y)[3];
                if (a > 10 && a < 245) ++partial;
            }
        EXPECT_GT(partial, 0);
        // Regions never overlap (a packing fault would paint one sprite over another).
        for (const Sprite* o : seen) {
            if (o->page != s->page) continue;
            bool apart = o->region.x + o->region.w <= s->region.x ||
                         s->region.x + s->region.w <= o->region.x ||
                         o->region.y + o->region.h <= s->region.y || s->region.y + s->region.h <= o->region.y;
            EXPECT_TRUE(apart) << "overlaps " << o->name;
        }
        seen.push_back(s);
    }
}

TEST(SpriteAtlas, BlocksAreOneWorldUnitAndUvsMatchTheRegion) {
    const SpriteAtlas& atlas = SpriteAtlas::Default();
    for (const char* name : {"box", "block_iron", "block_glass", "crate"}) {
        const Sprite* s = atlas.Get(name);
        EXPECT_FLOAT_EQ(s->size().x, 1.0f) << name;
        EXPECT_FLOAT_EQ(s->size().y, 1.0f) << name;
        float pw = float(atlas.pages()[size_t(s->page)].width);
        EXPECT_FLOAT_EQ(s->uvMin.x * pw, float(s->region.x)) << name;
        EXPECT_FLOAT_EQ(s->uvMax.x * pw, float(s->region.x + s->region.w)) << name;
    }
}

TEST(SpriteAtlas, UnknownNamesGiveTheFallbackAndWarnOnce) {
    Log::ResetOnceKeys();
    Log::StartCapture();
    const SpriteAtlas& atlas = SpriteAtlas::Default();
    const Sprite* a = atlas.Get("no_such_sprite");
    const Sprite* b = atlas.Get("no_such_sprite");
    std::vector<std::string> lines = Log::StopCapture();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->name, SpriteAtlas::kFallbackName);
    EXPECT_EQ(atlas.Find("no_such_sprite"), nullptr);
    int warnings = 0;
    for (auto& l : lines)
        if (l.find("no_such_sprite") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

TEST(SpriteAtlas, SpritesAddedLaterGetFreshSpaceAndANewRevision) {
    SpriteAtlas atlas;
    int before = atlas.revision();
    const Sprite* circle = atlas.Get("circle");
    IntRect circleRegion = circle->region;
    SpriteDef d;
    d.name = "solid";
    d.width = d.height = 40;
    d.paint = [](Image& img) { std::fill(img.pixels.begin(), img.pixels.end(), uint8_t(200)); };
    atlas.Add({d});
    EXPECT_NE(atlas.revision(), before);
    const Sprite* s = atlas.Find("solid");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(atlas.Get("circle")->region, circleRegion);
    EXPECT_EQ(atlas.pages()[size_t(s->page)].At(s->region.x + 20, s->region.y + 20)[0], 200);
}

TEST(SpriteAtlas, NearestSpritesGetPagesOfTheirOwnAndMoveNoLinearOne) {
    auto def = [](const char* name, int size, TextureFilter filter) {
        SpriteDef d;
        d.name = name;
        d.width = d.height = size;
        d.filter = filter;
        d.paint = [](Image& img) { std::fill(img.pixels.begin(), img.pixels.end(), uint8_t(255)); };
        return d;
    };
    SpriteAtlas linearOnly({def("a", 40, TextureFilter::Linear), def("c", 30, TextureFilter::Linear)});
    // The nearest sprite is the tallest, so a packer that mixed them would place it first.
    SpriteAtlas mixed({def("a", 40, TextureFilter::Linear), def("b", 300, TextureFilter::Nearest),
                       def("c", 30, TextureFilter::Linear)});
    for (const char* name : {"a", "c"}) {
        SCOPED_TRACE(name);
        const Sprite* s = mixed.Find(name);
        EXPECT_EQ(s->region, linearOnly.Find(name)->region);
        EXPECT_EQ(s->page, linearOnly.Find(name)->page);
        EXPECT_EQ(mixed.pageFilter(s->page), TextureFilter::Linear);
    }
    const Sprite* b = mixed.Find("b");
    EXPECT_EQ(mixed.pageFilter(b->page), TextureFilter::Nearest);
    EXPECT_NE(b->page, mixed.Find("a")->page);
    // Added later, a nearest sprite joins the nearest page, a linear one the linear page.
    mixed.Add({def("d", 20, TextureFilter::Nearest), def("e", 20, TextureFilter::Linear)});
    EXPECT_EQ(mixed.Find("d")->page, b->page);
    EXPECT_EQ(mixed.Find("e")->page, mixed.Find("a")->page);
}

TEST(SpriteAtlas, AFinePaintingShowsTheCoarsePicture) {
    struct Pair {
        const char* coarse;
        const char* fine;
        int density;
    };
    const Pair pairs[] = {{"cloud", "cloud_large", 4}, {"rock", "rock_large", 4}, {"glow", "glow_large", 3}};
    const SpriteAtlas& atlas = SpriteAtlas::Default();
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.fine);
        const Sprite* coarse = atlas.Get(pair.coarse);
        const Sprite* fine = atlas.Get(pair.fine);
        const int n = pair.density;
        ASSERT_EQ(fine->region.w, coarse->region.w * n);
        ASSERT_EQ(fine->region.h, coarse->region.h * n);
        EXPECT_EQ(fine->size().x, coarse->size().x);
        EXPECT_EQ(fine->size().y, coarse->size().y);
        EXPECT_EQ(fine->blend, coarse->blend);
        EXPECT_EQ(atlas.pageFilter(fine->page), TextureFilter::Nearest);
        const Image& cp = atlas.pages()[size_t(coarse->page)];
        const Image& fp = atlas.pages()[size_t(fine->page)];
        // Premultiplied, as a blend shows it: straight colour means nothing where alpha is 0.
        auto shown = [](const uint8_t* p, int ch) {
            return ch == 3 ? int(p[3]) : int(p[ch]) * int(p[3]) / 255;
        };
        // A coarse texel's centre falls on fine texel n x + (n - 1) / 2 when n is odd,
        // between two fine texels when it is even. Steep ramps (edges, the outline)
        // differ a little there; a shape or shading out of scale differs everywhere.
        const int k0 = (n - 1) / 2, k1 = n / 2;
        long long difference = 0, samples = 0;
        for (int y = 0; y < coarse->region.h; ++y)
            for (int x = 0; x < coarse->region.w; ++x) {
                const uint8_t* c = cp.At(coarse->region.x + x, coarse->region.y + y);
                for (int ch = 0; ch < 4; ++ch) {
                    int sum = 0;
                    for (int dy : {k0, k1})
                        for (int dx : {k0, k1})
                            sum += shown(fp.At(fine->region.x + n * x + dx, fine->region.y + n * y + dy), ch);
                    difference += std::abs(sum / 4 - shown(c, ch));
                    ++samples;
                }
            }
        EXPECT_LT(double(difference) / double(samples), 1.0);
    }
}

// The tower's window glows are drawn with the core of the lamp glow at four fifths
// of its size: across the disc it must give the same light within a couple of
// levels of alpha, and nothing at its rim, or the cut would show as a ring.
TEST(SpriteAtlas, AGlowsCoreShowsTheSameLight) {
    constexpr float kCut = kGlowCoreShare;
    const SpriteAtlas& atlas = SpriteAtlas::Default();
    const Sprite* whole = atlas.Get("glow_large");
    const Sprite* core = atlas.Get("glow_core");
    ASSERT_NE(core, atlas.Get(SpriteAtlas::kFallbackName));
    EXPECT_EQ(core->blend, whole->blend);
    const Image& wp = atlas.pages()[size_t(whole->page)];
    const Image& cp = atlas.pages()[size_t(core->page)];
    // Alpha along the middle row at `f` of the whole glow's radius.
    auto alpha = [](const Image& page, const Sprite* s, float f) {
        const int half = s->region.w / 2;
        const int x = std::min(s->region.w - 1, half + int(f * float(half)));
        return int(page.At(s->region.x + x, s->region.y + s->region.h / 2)[3]);
    };
    for (float f = 0; f < kCut; f += 0.02f) {
        SCOPED_TRACE(f);
        EXPECT_NEAR(alpha(cp, core, f / kCut), alpha(wp, whole, f), 8);
    }
    EXPECT_LE(alpha(cp, core, 0.99f), 1) << "the core fades out at its rim";
}
