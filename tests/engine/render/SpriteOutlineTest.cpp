// Sprites drawn as their outlines: the outline must hold every texel a linear
// filter can read (or the picture loses pixels), and only large sprites on devices
// that fill what they are given are drawn that way.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"

using namespace ember;

namespace {

// Whether point p (region fractions) lies inside the convex outline, within `slack`.
bool Inside(const Sprite& s, Vec2 p, float slack) {
    float sign = 0;
    for (int i = 0; i < s.outlineCount; ++i) {
        const Vec2 a = s.outline[size_t(i)], b = s.outline[size_t((i + 1) % s.outlineCount)];
        const float len = std::hypot(b.x - a.x, b.y - a.y);
        const float side = ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / len;
        if (sign == 0 && std::fabs(side) > slack) sign = side > 0 ? 1.0f : -1.0f;
        if (side * sign < -slack) return false;
    }
    return true;
}

// Every texel of the sprite that is not fully transparent has its whole filter
// footprint (one texel around its centre on each axis) inside the outline.
void ExpectOutlineHoldsEveryTexel(const SpriteAtlas& atlas, const Sprite& s) {
    if (s.outlineCount == 0) return;
    ASSERT_GE(s.outlineCount, 3);
    ASSERT_LE(s.outlineCount, Sprite::kMaxOutline);
    EXPECT_LT(s.outlineArea, 1.0f);
    const Image& page = atlas.pages().at(size_t(s.page));
    const float w = float(s.region.w), h = float(s.region.h);
    // A thousandth of a texel: the outline may touch the footprint, never cut it.
    const float slack = 1e-3f / std::max(w, h);
    int outside = 0;
    for (int y = 0; y < s.region.h; ++y)
        for (int x = 0; x < s.region.w; ++x) {
            if (page.At(s.region.x + x, s.region.y + y)[3] == 0) continue;
            for (float cx : {float(x) - 0.5f, float(x) + 1.5f})
                for (float cy : {float(y) - 0.5f, float(y) + 1.5f}) {
                    // The footprint beyond the region reads the atlas's transparent gutter.
                    const Vec2 p{std::clamp(cx, 0.0f, w) / w, 1.0f - std::clamp(cy, 0.0f, h) / h};
                    if (!Inside(s, p, slack)) ++outside;
                }
        }
    EXPECT_EQ(outside, 0) << s.name;
}

}  // namespace

TEST(SpriteOutline, HoldsEveryTexelALinearFilterReads) {
    const SpriteAtlas& game = SpriteAtlas::Default();
    int outlined = 0;
    for (const std::string& name : game.Names()) {
        const Sprite* s = game.Find(name);
        ExpectOutlineHoldsEveryTexel(game, *s);
        outlined += s->outlineCount > 0;
    }
    EXPECT_GT(outlined, 0);
    for (const char* round : {"blob", "glow", "cloud"})
        EXPECT_LT(game.Find(round)->outlineArea, 0.8f) << round;

    // Shapes at the edges of what an octagon can hold.
    auto paint = [](std::vector<std::pair<int, int>> texels) {
        return [texels](Image& img) {
            for (auto [x, y] : texels) img.At(x, y)[3] = 255;
        };
    };
    std::vector<SpriteDef> defs = {
        {"one texel in a corner", 32, 32, 64, {0.5f, 0.5f}, BlendMode::Alpha, paint({{31, 0}})},
        {"two far corners", 32, 32, 64, {0.5f, 0.5f}, BlendMode::Alpha, paint({{0, 0}, {31, 31}})},
        {"a thin cross",
         33,
         33,
         64,
         {0.5f, 0.5f},
         BlendMode::Alpha,
         paint({{16, 0}, {16, 32}, {0, 16}, {32, 16}})},
        {"a wide flat strip", 64, 8, 64, {0.5f, 0.5f}, BlendMode::Alpha, paint({{0, 4}, {63, 4}})},
        {"nothing painted", 16, 16, 64, {0.5f, 0.5f}, BlendMode::Alpha, nullptr},
    };
    SpriteAtlas own(defs);
    for (const SpriteDef& d : defs) ExpectOutlineHoldsEveryTexel(own, *own.Find(d.name));
    EXPECT_EQ(own.Find("nothing painted")->outlineCount, 0);
    EXPECT_EQ(own.Find("two far corners")->outlineCount, 6);
    EXPECT_LT(own.Find("one texel in a corner")->outlineArea, 0.05f);
}

// A sprite at 72 pixels a unit on a 1280 x 720 output, counted by the null device.
TEST(SpriteOutline, OnlyLargeSpritesAreDrawnAsTheirOutlines) {
    const Sprite& blob = *GetSprite("blob");
    struct Row {
        const char* name;
        const char* sprite;
        float size;  // world units a side
        bool trim;
        float drawnPart;  // of the sprite's quad
    } rows[] = {
        {"a large blob", "blob", 8, true, blob.outlineArea},
        {"a large blob, outlines off", "blob", 8, false, 1},
        {"a small blob: its saving would not pay for the triangles", "blob", 0.3f, true, 1},
        {"a square with no outline", "white", 8, true, 1},
    };
    for (const Row& r : rows) {
        Scene scene;
        auto device = std::make_unique<NullRenderDevice>(1280, 720);
        NullRenderDevice* null = device.get();
        Renderer* renderer = scene.AddSystem<Renderer>(scene, std::move(device));
        renderer->trimSprites = r.trim;
        GameObject* cam = scene.CreateObject("camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition(Vec3{0, 0, -10});
        auto* c = cam->AddComponent<Camera>();
        c->orthographic = true;
        c->orthographicSize = 5;
        c->clearBackground = false;
        GameObject* g = scene.CreateObject("sprite");
        g->AddComponent<SpriteRenderer>(r.sprite)->size = {r.size, r.size};
        scene.Frame(kHeadlessFrameTime);
        renderer->Draw();
        const double side = double(r.size) * 72.0;
        EXPECT_NEAR(null->fill().pixels(), 1280.0 * 720.0 + side * side * double(r.drawnPart), 1.0) << r.name;
    }
}

// SDL's software renderer draws every sprite whole: its pictures stay byte for byte.
TEST(SpriteOutline, TheSoftwareRendererDrawsWholeSprites) {
    auto offscreen = SdlRenderDevice::Offscreen(64, 64);
    ASSERT_TRUE(offscreen->ok()) << offscreen->error();
    EXPECT_FALSE(offscreen->trimsSprites());
    EXPECT_TRUE(NullRenderDevice().trimsSprites());
}
