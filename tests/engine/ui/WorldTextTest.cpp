/*
 * Checks text placed in the world: where its pixels land, that its colour tags apply to the right
 * words, and that its raster and measured size are renewed only when needed. The scene draws
 * offscreen through an orthographic camera at the origin, so world units convert to pixels by a
 * fixed factor. One test reads the captured frame back, the other measures without drawing.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/ui/WorldText.h"

using namespace ember;

namespace {
struct WorldScene {
    Scene scene;
    SpriteAtlas atlas{{}};
    Renderer* renderer;
    WorldText* text;
    WorldScene() {
        renderer = scene.AddSystem<Renderer>(scene, SdlRenderDevice::Offscreen(1280, 720), &atlas);
        GameObject* cam = scene.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        auto* c = cam->AddComponent<Camera>();
        c->orthographic = true;
        // Half the view height, so 720 rows span 10 units.
        c->orthographicSize = 5;  // 72 pixels per unit on 720 rows
        c->backgroundColor = {0.1f, 0.1f, 0.12f, 1};
        cam->transform()->SetPosition(Vec3{0, 0, -10});
        GameObject* g = scene.CreateObject("Tutorial");
        text = g->AddComponent<WorldText>();
        text->fontSize = 0.5f;
        // Red comes first and blue last on the upper of two lines; the pixel counts below depend
        // on this order.
        text->SetText("<color=#FF0000>RED RED</color> <color=#0000FF>BLUE BLUE</color>\nsecond line");
        g->transform()->SetPosition(Vec3{2, 1, 0});
    }
};
}  // namespace

TEST(WorldText, DrawsTaggedColoursAtItsWorldPosition) {
    WorldScene w;
    Image frame;
    ASSERT_TRUE(w.renderer->CaptureFrame(frame));
    const char* tmp = std::getenv("EMBERSTEP_TEST_TMP");
    std::string dir = tmp && *tmp ? tmp : "/tmp";
    std::filesystem::create_directories(dir);
    WritePng(dir + "/world_text.png", frame);

    // Centred on (2, 1): screen (640 + 144, 360 - 72).
    WorldBounds b;
    ASSERT_TRUE(w.text->GetWorldBounds(b));
    EXPECT_NEAR(b.rect.x + b.rect.w * 0.5f, 2, 0.02f);
    EXPECT_NEAR(b.rect.y + b.rect.h * 0.5f, 1, 0.02f);
    ASSERT_NE(w.text->raster().surface, nullptr);
    // The small subtraction keeps float noise from adding a row: 72.0003 would otherwise round up
    // to 73.
    EXPECT_EQ(w.text->raster().height(), int(std::ceil(b.rect.h * 72 - 1e-3f)));

    // Strongly red pixels on the left of the first line, blue ones on the right.
    int left = int(784 - b.rect.w * 36), right = int(784 + b.rect.w * 36);
    // Window y grows downwards, so the rows from top to the centre at 288 hold the first of the
    // two lines.
    int top = int(288 - b.rect.h * 36), mid = 288;
    int red = 0, blue = 0, misplaced = 0;
    for (int y = top; y < mid; ++y)
        for (int x = left; x < right; ++x) {
            const uint8_t* p = frame.At(x, y);
            bool isRed = p[0] > 200 && p[2]<60, isBlue = p[2]> 200 && p[0] < 60;
            red += isRed;
            blue += isBlue;
            // Counts red in the last quarter of the width and blue in the first. With left 700 and
            // right 868 a quarter is 42, so red past 826 or blue before 742 is misplaced.
            misplaced +=
                (isRed && x > right - (right - left) / 4) || (isBlue && x < left + (right - left) / 4);
        }
    EXPECT_GT(red, 50);
    EXPECT_GT(blue, 50);
    EXPECT_EQ(misplaced, 0);

    uint32_t rev = w.text->raster().revision;
    ASSERT_TRUE(w.renderer->CaptureFrame(frame));
    EXPECT_EQ(w.text->raster().revision, rev) << "a steady frame does not rasterise";
}

// The size before the first draw is measured once and kept; any change of what sets
// the layout must measure again, or bounds and fades would follow a stale block.
TEST(WorldText, TheMeasureFollowsEveryChangeOfTheLayout) {
    struct Case {
        const char* name;
        void (*change)(WorldText&);
    };
    const Case cases[] = {
        {"text", [](WorldText& t) { t.SetText("a much longer first line than before\nsecond line"); }},
        {"font size", [](WorldText& t) { t.fontSize = 0.8f; }},
        {"wrap width", [](WorldText& t) { t.wrapWidth = 2.0f; }},
        {"line spacing", [](WorldText& t) { t.lineSpacing = 2.0f; }},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so that no raster exists yet and earlier changes do not add
        // up.
        WorldScene w;
        ASSERT_FALSE(w.text->raster().surface) << "measured before any draw";
        const Vec2 before = w.text->WorldSize();
        EXPECT_EQ(w.text->WorldSize().x, before.x) << c.name;
        c.change(*w.text);
        const Vec2 after = w.text->WorldSize();
        // One differing axis is enough, since a change such as line spacing can leave the width
        // alone.
        EXPECT_TRUE(after.x != before.x || after.y != before.y) << c.name;
    }
}
