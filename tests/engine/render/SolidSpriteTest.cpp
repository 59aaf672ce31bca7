// Sprites whose every texel is opaque white carry nothing but their tint: they are
// drawn as plain colour (no texture), and unblended when the tint is opaque, so a
// software rasteriser neither samples nor reads back under them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/ScreenTestDevice.h"

using namespace ember;

namespace {

// Remembers each draw call's texture and blend.
class CallDevice : public ember::testing::ScreenTestDevice {
public:
    struct Call {
        TextureHandle tex;
        BlendMode blend;
        int vertices;
    };
    std::vector<Call> calls;
    // Starting the list afresh here leaves only the latest frame's draws in it.
    void BeginFrame() override { calls.clear(); }
    // Nothing is passed on to the base class, so no pixels are made. The vertex and index pointers
    // are not kept, only the count.
    void DrawGeometry(TextureHandle tex, BlendMode blend, const Vertex*, int n, const int*, int) override {
        calls.push_back({tex, blend, n});
    }
};

// Every texel gets the same four bytes. The lambda captures by value because the atlas runs it
// after this function has returned.
SpriteDef Painted(const char* name, uint8_t r, uint8_t g, uint8_t b, uint8_t a, BlendMode blend) {
    return {name, 8, 8, 8.0f, {0.5f, 0.5f}, blend, [=](Image& img) {
                for (int y = 0; y < img.height; ++y)
                    for (int x = 0; x < img.width; ++x) {
                        uint8_t* p = img.At(x, y);
                        p[0] = r, p[1] = g, p[2] = b, p[3] = a;
                    }
            }};
}

// Each sprite tests one condition: grey has the alpha but not the colour, veil is one alpha level
// short (254), flash is opaque white with another blend, and dot has a single clear texel among
// its 64.
std::vector<SpriteDef> Defs() {
    std::vector<SpriteDef> defs;
    defs.push_back(Painted("grey", 200, 200, 200, 255, BlendMode::Alpha));
    defs.push_back(Painted("veil", 255, 255, 255, 254, BlendMode::Alpha));
    defs.push_back(Painted("flash", 255, 255, 255, 255, BlendMode::Additive));
    SpriteDef dot = Painted("dot", 255, 255, 255, 255, BlendMode::Alpha);
    dot.paint = [](Image& img) {
        std::fill(img.pixels.begin(), img.pixels.end(), uint8_t(255));
        // Only alpha changes and the colour stays white, so a check that looked at colour alone,
        // or at a few texels, would wrongly pass it.
        img.At(3, 3)[3] = 0;
    };
    defs.push_back(dot);
    return defs;
}

TEST(SolidSprite, OnlyRegionsOfOpaqueWhiteAreSolid) {
    const SpriteAtlas atlas(Defs());
    const struct {
        const char* name;
        bool solid;
    } cases[] = {
        {"white", true}, {"flash", true}, {"grey", false},
        {"veil", false}, {"dot", false},  {"missing", false},
    };
    // An unknown name yields the fallback sprite, not null, so the "missing" row can be
    // dereferenced and shows that the fallback is not solid.
    for (const auto& c : cases) EXPECT_EQ(atlas.Get(c.name)->solid, c.solid) << c.name;
}

// White at alpha 0.5 still has to mix with what lies below, and an additive sprite adds to it even
// at full alpha, so only opaque white under alpha blending may drop to None.
TEST(SolidSprite, DrawsUntexturedAndUnblendedOnlyWhereItsTintIsOpaque) {
    SpriteAtlas atlas(Defs());
    const struct {
        const char* sprite;
        float alpha;
        bool textured;
        BlendMode blend;
    } cases[] = {
        {"white", 1.0f, false, BlendMode::None},
        {"white", 0.5f, false, BlendMode::Alpha},
        {"flash", 1.0f, false, BlendMode::Additive},
        {"grey", 1.0f, true, BlendMode::Alpha},
    };
    for (const auto& c : cases) {
        Scene scene;
        auto device = std::make_unique<CallDevice>();
        // Taken before the device is moved into the renderer, as the recorded calls are read
        // through it afterwards.
        CallDevice* calls = device.get();
        Renderer* renderer = scene.AddSystem<Renderer>(scene, std::move(device), &atlas);
        GameObject* cam = scene.CreateObject("camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->clearBackground = false;
        GameObject* g = scene.CreateObject("thing");
        auto* r = g->AddComponent<SpriteRenderer>();
        r->sprite = atlas.Get(c.sprite);
        r->size = {2, 2};
        r->color = {1, 1, 1, c.alpha};
        scene.Frame(kHeadlessFrameTime);
        renderer->Draw();
        // An assertion, since the checks below index the first call; a failure ends the test and
        // skips the remaining rows.
        ASSERT_EQ(calls->calls.size(), 1u) << c.sprite;
        EXPECT_EQ(bool(calls->calls[0].tex), c.textured) << c.sprite << " at alpha " << c.alpha;
        EXPECT_EQ(calls->calls[0].blend, c.blend) << c.sprite << " at alpha " << c.alpha;
        EXPECT_EQ(calls->calls[0].vertices, 4) << c.sprite;
    }
}

}  // namespace
