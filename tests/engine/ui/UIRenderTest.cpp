#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "UITestScene.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/UIOverlay.h"

using namespace ember;

namespace {

// A round icon for the sample, painted like the game's procedural sprites.
SpriteDef Dot(const char* name) {
    return {name, 64, 64, 64.0f, {0.5f, 0.5f}, BlendMode::Alpha, [](Image& img) {
                for (int y = 0; y < img.height; ++y)
                    for (int x = 0; x < img.width; ++x) {
                        float dx = float(x) + 0.5f - 32, dy = float(y) + 0.5f - 32;
                        float d = std::sqrt(dx * dx + dy * dy);
                        uint8_t* p = img.At(x, y);
                        p[0] = p[1] = p[2] = 255;
                        p[3] = uint8_t(255 * mathf::Clamp01(30.5f - d));
                    }
            }};
}

std::string OutDir() {
    const char* tmp = std::getenv("EMBERSTEP_TEST_TMP");
    std::string dir = tmp && *tmp ? tmp : "/tmp";
    std::filesystem::create_directories(dir);
    return dir;
}

struct Rgb {
    int r, g, b;
};
Rgb PixelAt(const Image& img, Vec2 p) {
    const uint8_t* px = img.At(int(p.x), int(p.y));
    return {px[0], px[1], px[2]};
}
int Brightness(Rgb c) {
    return (c.r + c.g + c.b) / 3;
}

// The menu and HUD pieces the game builds, laid out as it would.
struct SampleUI {
    Scene scene;
    SpriteAtlas atlas{{Dot("dot")}};
    Renderer* renderer;
    Canvas* canvas;
    Button* back;
    Button* locked;
    Slider* music;
    UIImage* health;
    Text* title;

    explicit SampleUI(int w, int h) {
        renderer = scene.AddSystem<Renderer>(scene, SdlRenderDevice::Offscreen(w, h), &atlas);
        canvas = ui::CreateCanvas(scene, "Canvas");
        Transform* root = canvas->transform();
        ui::CreateImage(root, "Backdrop", RectDef::Fill(), {0.16f, 0.12f, 0.20f, 1})->raycastTarget = false;

        // HUD: hearts bar, gem counter, radial flight gauge.
        RectTransform* hud = ui::CreateElement(root, "PlayerHud", RectDef::Fill());
        ui::CreateImage(hud->transform(), "HealthBack", RectDef::At({0, 1}, {40, -40}, {420, 44}),
                        UIPalette::kTrack, 22);
        health = ui::CreateImage(hud->transform(), "HealthFill", RectDef::At({0, 1}, {44, -44}, {412, 36}),
                                 UIPalette::kBad, 18);
        health->fillMethod = UIImage::FillMethod::Horizontal;
        health->fillAmount = 0.75f;
        ui::CreateText(hud->transform(), "HealthText", RectDef::At({0, 1}, {40, -40}, {420, 44}), "3 / 4",
                       30);
        ui::CreateImage(hud->transform(), "GemIcon", RectDef::At({0, 1}, {40, -100}, {48, 48}),
                        UIPalette::kGood, 0, "dot");
        ui::CreateText(hud->transform(), "GemText", RectDef::At({0, 1}, {100, -100}, {300, 48}),
                       "<color=#7CF29A>x</color> 128", 40, UIPalette::kText, HAlign::Left);
        UIImage* wingBack =
            ui::CreateImage(hud->transform(), "WingButton", RectDef::At({1, 0}, {-60, 60}, {180, 180}),
                            UIPalette::kPanelLight, 90);
        UIImage* wing =
            ui::CreateImage(wingBack->transform(), "WingFill", RectDef::Fill(10), UIPalette::kAccent, 80);
        wing->fillMethod = UIImage::FillMethod::Radial360;
        wing->fillAmount = 0.62f;
        ui::CreateText(wingBack->transform(), "WingText", RectDef::Fill(), "62%", 44)->bold = true;

        // An options window with two volume sliders and buttons.
        UIWindow* options = ui::CreateWindow(root, "OptionsUI", RectDef::Centered({0, 0}, {820, 560}),
                                             UIPalette::kPanel, true);
        Transform* o = options->transform();
        title = ui::CreateText(o, "Title", RectDef::At({0.5f, 1}, {0, -30}, {700, 80}), "Options", 64);
        title->bold = true;
        ui::CreateText(o, "MusicLabel", RectDef::At({0, 1}, {50, -150}, {220, 60}), "Music", 40,
                       UIPalette::kTextDim, HAlign::Left);
        music = ui::CreateSlider(o, "MusicSlider", RectDef::At({0, 1}, {280, -150}, {480, 60}), 7);
        ui::CreateText(o, "SoundLabel", RectDef::At({0, 1}, {50, -240}, {220, 60}), "Sound", 40,
                       UIPalette::kTextDim, HAlign::Left);
        ui::CreateSlider(o, "SoundSlider", RectDef::At({0, 1}, {280, -240}, {480, 60}), 3);
        ui::CreateText(o, "Hint", RectDef::At({0.5f, 1}, {0, -330}, {720, 70}),
                       "Your colour is <color=#5AB4FF>Blue</color>, enemies are <color=#FF5A5A>Red</color>",
                       32);
        back = ui::CreateButton(o, "BackButton", RectDef::At({0.5f, 0}, {-190, 40}, {320, 100}), "Back");
        // The outline that marks a button not used yet.
        UIImage* outline = ui::CreateImage(back->transform(), "BackOutLine", RectDef::Fill(-8),
                                           UIPalette::kAccent, UIPalette::kButtonRadius + 8);
        outline->borderWidth = 5;
        outline->raycastTarget = false;
        locked = ui::CreateButton(o, "ResetButton", RectDef::At({0.5f, 0}, {190, 40}, {320, 100}), "Reset");
        locked->interactable = false;
        scene.GetSystem<EventSystem>()->SetSelected(back->gameObject());
    }
};

}  // namespace

TEST(UIRender, SampleScreenIsDrawnInTheLetterboxedView) {
    // A 2:1 output: 16:9 view of 1280x720 with bars of 80 pixels left and right.
    SampleUI ui(1440, 720);
    ASSERT_NE(UIOverlay::Install(ui.scene), nullptr);
    Image frame;
    ASSERT_TRUE(ui.renderer->CaptureFrame(frame));
    ASSERT_EQ(frame.width, 1440);
    WritePng(OutDir() + "/ui_sample.png", frame);

    EventSystem& es = *ui.scene.GetSystem<EventSystem>();
    EXPECT_EQ(es.viewRect(), (Rect{80, 0, 1280, 720}));
    // Letterbox bars stay black; the view shows the backdrop.
    EXPECT_EQ(Brightness(PixelAt(frame, {40, 360})), 0);
    EXPECT_EQ(Brightness(PixelAt(frame, {1400, 360})), 0);
    EXPECT_GT(Brightness(PixelAt(frame, {100, 700})), 20);

    // The back button's body (left part, away from its label) has the button colour,
    // highlighted because it is selected.
    Rect back = ui.back->GetComponent<RectTransform>()->screenRect();
    Rgb body = PixelAt(frame, {back.x + 12, back.y + back.h * 0.5f});
    EXPECT_GT(body.b, body.r) << "bluish button";
    // Its label has light pixels near the centre line.
    int bright = 0;
    for (float x = back.x; x < back.x + back.w; x += 1)
        if (Brightness(PixelAt(frame, {x, back.y + back.h * 0.5f})) > 200) ++bright;
    EXPECT_GT(bright, 10);

    // The music slider is filled with the accent colour left of its handle (7 of 10).
    Rect slider = ui.music->GetComponent<RectTransform>()->screenRect();
    Rgb fill = PixelAt(frame, {slider.x + slider.w * 0.3f, slider.y + slider.h * 0.5f});
    Rgb track = PixelAt(frame, {slider.x + slider.w * 0.9f, slider.y + slider.h * 0.5f});
    EXPECT_GT(fill.r, 200);
    EXPECT_LT(Brightness(track), 40);

    // The health bar is filled three quarters.
    Rect bar = ui.health->rectTransform()->screenRect();
    Rgb full = PixelAt(frame, {bar.x + bar.w * 0.6f, bar.y + bar.h * 0.5f});
    Rgb empty = PixelAt(frame, {bar.x + bar.w * 0.9f, bar.y + bar.h * 0.5f});
    EXPECT_GT(full.r, 180);
    EXPECT_LT(empty.r, 60);

    // What is seen is what is hit.
    EXPECT_EQ(es.Raycast({back.x + 12, back.y + back.h * 0.5f}), ui.back->gameObject());
    EXPECT_EQ(es.Raycast({40, 360}), nullptr);
}

// The sample screen's texts, panels and fills, pinned as the FNV-1a hash of its
// pixels. When the look changes on purpose, open ui_sample_reference.png written
// next to the tests and update the hash.
TEST(UIRender, SampleScreenMatchesItsReference) {
    constexpr uint64_t kReference = 0x750afb823578aeebull;
    SampleUI ui(960, 540);
    ASSERT_NE(UIOverlay::Install(ui.scene), nullptr);
    Image first, second;
    ASSERT_TRUE(ui.renderer->CaptureFrame(first));
    ASSERT_TRUE(ui.renderer->CaptureFrame(second));
    EXPECT_EQ(HashImage(first), HashImage(second)) << "the same screen must draw the same bytes";
    uint64_t hash = HashImage(first);
    if (hash != kReference) WritePng(OutDir() + "/ui_sample_reference.png", first);
    EXPECT_EQ(hash, kReference) << std::hex << "got 0x" << hash;
}

TEST(UIRender, SteadyFrameUploadsNothingNew) {
    SampleUI ui(1280, 720);
    UIOverlay* overlay = UIOverlay::Install(ui.scene);
    ASSERT_NE(overlay, nullptr);
    Image frame;
    ASSERT_TRUE(ui.renderer->CaptureFrame(frame));
    uint32_t titleRaster = ui.title->rasterCount();
    size_t vertices = overlay->lastFrame().vertices().size();
    ASSERT_TRUE(ui.renderer->CaptureFrame(frame));
    EXPECT_EQ(ui.title->rasterCount(), titleRaster);
    EXPECT_EQ(overlay->lastFrame().vertices().size(), vertices);
    EXPECT_EQ(ui.title->raster().uploadedRevision, ui.title->raster().revision);
}

TEST(UIRender, PhoneShapedOutputsKeepTheCanvasInTheView) {
    struct Case {
        int w, h;
        Rect view;
        Vec2 bar;  // a point in a letterbox bar
    };
    const Case cases[] = {
        {2400, 1080, {240, 0, 1920, 1080}, {120, 540}},
        {1080, 1920, {0, 656.25f, 1080, 607.5f}, {540, 300}},
    };
    for (const Case& c : cases) {
        SampleUI ui(c.w, c.h);
        Image frame;
        ASSERT_TRUE(ui.renderer->CaptureFrame(frame));
        WritePng(OutDir() + "/ui_sample_" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png", frame);
        EventSystem& es = *ui.scene.GetSystem<EventSystem>();
        EXPECT_EQ(es.viewRect(), c.view) << c.w << "x" << c.h;
        EXPECT_EQ(Brightness(PixelAt(frame, c.bar)), 0);
        EXPECT_EQ(es.Raycast(c.bar), nullptr);
        // The wing gauge sits in the bottom-right corner of the view, not of the window.
        Rect wing = ui.scene.Find("WingButton")->GetComponent<RectTransform>()->screenRect();
        EXPECT_NEAR(wing.x + wing.w, c.view.x + c.view.w - 60 * c.view.h / 1080, 0.5f);
        EXPECT_NEAR(wing.y + wing.h, c.view.y + c.view.h - 60 * c.view.h / 1080, 0.5f);
        Vec2 centre{wing.x + wing.w * 0.5f, wing.y + wing.h * 0.2f};
        EXPECT_GT(PixelAt(frame, centre).r, 200) << "the filled part of the gauge is drawn there";
    }
}
