#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/SpriteAtlas.h"

using namespace ember;

namespace {

const char* const kGameSprites[] = {
    "circle",   "ring",     "roundbox", "box",   "block_iron", "block_glass", "triangle", "spike",
    "gem",      "supergem", "megagem",  "heart", "glow",       "blob",        "dagger",   "sword",
    "gear",     "star",     "wing",     "rock",  "crate",      "soul",        "cloud",    "hero_body",
    "hero_eye", "spirit",   "spark",    "alien", "chaser",     "spiral",      "portal"};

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
