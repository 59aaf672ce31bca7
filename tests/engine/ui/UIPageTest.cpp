// Text rasters packed on the interface's shared page: each keeps its place while it
// fits, is uploaded once per change, and the packing starts over only when it must.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UIOverlay.h"
#include "engine/ui/UIPage.h"
#include "tests/engine/render/ScreenTestDevice.h"

using namespace ember;

namespace {

// Logs what reaches the device, in order.
class LogDevice : public ember::testing::ScreenTestDevice {
public:
    std::vector<std::string> log;
    std::vector<IntRect> updates;
    int created = 0, draws = 0;
    TextureHandle CreateTexture(int, int, TextureFilter, const uint8_t*) override {
        ++created;
        log.push_back("create");
        return {uint32_t(created)};
    }
    void UpdateTexture(TextureHandle, const IntRect* r, const uint8_t*) override {
        updates.push_back(r ? *r : IntRect{});
        log.push_back("update");
    }
    void DrawGeometry(TextureHandle, BlendMode, const Vertex*, int, const int*, int) override {
        ++draws;
        log.push_back("draw");
    }
};

// A raster of w x h opaque pixels, as a text's would be.
void Paint(UIRaster& r, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, 0xffffffffu);
    r.SetSurface(s);
}

struct PageFixture : ::testing::Test {
    LogDevice device;
    SpriteBatch batch{&device};
    UIPage page;
    const SpriteAtlas& atlas = SpriteAtlas::Default();
    const int rowsTop = SpriteAtlas::kPageSize;

    void SetUp() override {
        page.BeginFrame();
        ASSERT_TRUE(page.Sync(device, atlas));
        device.log.clear();
    }
    bool Place(UIRaster& r) {
        Rect uv;
        return page.Place(device, batch, r, uv);
    }
};

TEST_F(PageFixture, RastersShareTheTextureBelowTheAtlasPageWithoutOverlapping) {
    UIRaster a, b;
    Paint(a, 300, 40);
    Paint(b, 800, 60);  // does not fit beside a: the next shelf
    Rect uvA, uvB;
    ASSERT_TRUE(page.Place(device, batch, a, uvA));
    ASSERT_TRUE(page.Place(device, batch, b, uvB));
    EXPECT_EQ(device.created, 1);
    const IntRect sa = a.pageSlot, sb = b.pageSlot;
    EXPECT_GE(sa.y, rowsTop + UIPage::kPadding);
    EXPECT_GE(sb.y, sa.y + sa.h + UIPage::kPadding) << "b on a shelf below a's";
    // The uv rectangle covers exactly the raster's pixels.
    const float texW = float(SpriteAtlas::kPageSize), texH = float(rowsTop + UIPage::kTextRows);
    EXPECT_FLOAT_EQ(uvA.x * texW, float(sa.x));
    EXPECT_FLOAT_EQ(uvA.y * texH, float(sa.y));
    EXPECT_FLOAT_EQ(uvA.w * texW, 300.0f);
    EXPECT_FLOAT_EQ(uvA.h * texH, 40.0f);
    // The atlas page's own uvs squeeze into the rows above.
    EXPECT_FLOAT_EQ(page.PageUv({0.5f, 1.0f}).y * texH, float(rowsTop));
}

TEST_F(PageFixture, AChangeIsUploadedOnceInPlaceWhileItFitsAndMovesWhenItGrows) {
    UIRaster r;
    Paint(r, 200, 40);
    ASSERT_TRUE(Place(r));
    const IntRect first = r.pageSlot;
    ASSERT_EQ(device.updates.size(), 1u);
    ASSERT_TRUE(Place(r));
    EXPECT_EQ(device.updates.size(), 1u) << "a steady raster is not uploaded again";
    Paint(r, 180, 40);  // a shorter text in the same slot
    ASSERT_TRUE(Place(r));
    EXPECT_EQ(r.pageSlot, first);
    ASSERT_EQ(device.updates.size(), 2u);
    EXPECT_EQ(device.updates.back(), first) << "the whole slot, clearing the longer text's tail";
    Paint(r, 260, 40);
    ASSERT_TRUE(Place(r));
    EXPECT_NE(r.pageSlot.x, first.x);
    EXPECT_EQ(r.uploadedRevision, r.revision);
}

TEST_F(PageFixture, FullRowsStartOverOnceAFrameAndSparesRastersOnTheirOwnTexture) {
    // Two of these fill the rows.
    UIRaster a, b, c, d;
    for (UIRaster* r : {&a, &b, &c, &d}) Paint(*r, 1000, 500);
    ASSERT_TRUE(Place(a));
    ASSERT_TRUE(Place(b));
    const uint32_t first = page.generation();
    EXPECT_FALSE(Place(c)) << "the packing made this frame is not thrown away in it";
    EXPECT_EQ(page.generation(), first);

    // Next frame: c is drawn from a texture of its own and stays there.
    page.BeginFrame();
    ASSERT_TRUE(UploadRaster(device, c));
    EXPECT_FALSE(Place(c));
    EXPECT_EQ(page.generation(), first);

    // d has nowhere to be: the packing starts over, and what the batch still held
    // went to the device before its texels were overwritten.
    const Vertex v{};
    const int tri[3] = {0, 1, 2};
    batch.AddTriangles(page.texture(), BlendMode::Alpha, &v, 1, tri, 3);
    device.log.clear();
    ASSERT_TRUE(Place(d));
    EXPECT_NE(page.generation(), first);
    ASSERT_GE(device.log.size(), 2u);
    EXPECT_EQ(device.log[0], "draw");
    EXPECT_EQ(device.log[1], "update");
    // a lost its place and takes a new one (uploaded again) when next drawn.
    const size_t updates = device.updates.size();
    ASSERT_TRUE(Place(a));
    EXPECT_EQ(device.updates.size(), updates + 1);
    EXPECT_EQ(a.pageGeneration, page.generation());
}

TEST_F(PageFixture, ARasterWiderOrTallerThanTheRowsHasNoPlace) {
    const struct { int w, h; } cases[] = {{SpriteAtlas::kPageSize, 20}, {100, UIPage::kTextRows}, {3000, 40}};
    for (const auto& c : cases) {
        UIRaster r;
        Paint(r, c.w, c.h);
        EXPECT_FALSE(Place(r)) << c.w << "x" << c.h;
    }
}

// Labels next to each other on a screen go to the device in one call.
TEST(UIPageOverlay, NeighbouringLabelsAreDrawnInOneCall) {
    Scene scene;
    auto dev = std::make_unique<LogDevice>();
    LogDevice* device = dev.get();
    Renderer* renderer = scene.AddSystem<Renderer>(scene, std::move(dev));
    ASSERT_NE(UIOverlay::Install(scene), nullptr);
    Canvas* canvas = ui::CreateCanvas(scene, "Canvas");
    for (int i = 0; i < 4; ++i)
        ui::CreateText(canvas->transform(), "Label" + std::to_string(i),
                       RectDef::At({0.5f, 0.5f}, {0, float(i) * 60}, {400, 50}), "Label " + std::to_string(i),
                       32);
    scene.Frame(kHeadlessFrameTime);
    renderer->Draw();
    std::string all;
    for (auto& l : device->log) all += l + " ";
    EXPECT_EQ(device->draws, 1) << all;
}

}  // namespace
