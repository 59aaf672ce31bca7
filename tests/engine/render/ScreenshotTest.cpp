/*
 * Draws small scenes with SDL's software renderer and compares the captured pixels with stored
 * hashes or with a few known colours. The fixture opens a hidden window on the offscreen video
 * driver and skips its tests where that is not available. A test places a camera and objects, runs
 * frames, then lets ExpectImage capture and hash the result. Later tests need no fixture: they use
 * the memory-surface device, check that it draws, and check which picture sizes it refuses.
 * Positions, colours and the seed feed the hashes, so changing one of them calls for a new
 * reference.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/Window.h"

using namespace ember;

namespace {

// Reference images are kept as FNV-1a 64 hashes of their RGBA pixels. When a
// picture changes on purpose, look at the PNG written next to the test and update
// the hash.
struct ScreenshotFixture : ::testing::Test {
    // The device is built from this window, so the window has to outlive the renderer; TearDown
    // takes them apart in that order.
    std::unique_ptr<Window> window;
    Scene scene;
    Renderer* renderer = nullptr;

    void SetUp() override {
        // Has to come before the video subsystem starts, because SDL picks its driver then. The
        // last argument replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // A skip leaves SetUp early with the renderer still null. The test body does not run then,
        // but TearDown does, so it has to cope with an empty window pointer.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no offscreen video: " << SDL_GetError();
        WindowSettings ws;
        ws.width = 480;
        ws.height = 270;
        ws.hidden = true;
        // A fixed size keeps the output at 480 x 270, on which the hashes and the viewport numbers
        // depend.
        ws.resizable = false;
        window = std::make_unique<Window>(ws);
        if (!window->ok()) GTEST_SKIP() << window->error();
        // Software drawing keeps the pixels independent of the graphics card and its driver.
        auto dev = std::make_unique<SdlRenderDevice>(*window, RendererKind::Software);
        if (!dev->ok()) GTEST_SKIP() << dev->error();
        renderer = scene.AddSystem<Renderer>(scene, std::move(dev));
        // Particle scenes draw random numbers, so their hash holds for this seed alone.
        scene.random.Seed(11);
    }
    void TearDown() override {
        // Order matters: first what draws to the window, then the window, and the video subsystem
        // last.
        scene.Clear();
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    Camera* MainCamera(Vec3 at, Color background) {
        GameObject* g = scene.CreateObject("camera");
        g->SetTag("MainCamera");
        g->transform()->SetPosition(at);
        Camera* c = g->AddComponent<Camera>();
        c->backgroundColor = background;
        return c;
    }
    // Names the object after its sprite and returns the renderer, so a test can still set flips or
    // sorting before the first frame.
    SpriteRenderer* Put(const char* sprite, Vec3 at, Color tint, float rotation = 0, Vec3 scale = {1, 1, 1}) {
        GameObject* g = scene.CreateObject(sprite);
        g->transform()->SetPosition(at);
        g->transform()->SetRotation(rotation);
        g->transform()->SetLocalScale(scale);
        auto* r = g->AddComponent<SpriteRenderer>(sprite);
        r->color = tint;
        return r;
    }
    void ExpectImage(const char* name, uint64_t expected) {
        Image img;
        // A failed ASSERT leaves this helper, not the calling test, so checks after an ExpectImage
        // call still run.
        ASSERT_TRUE(renderer->CaptureFrame(img));
        uint64_t got = HashImage(img);
        // Same state drawn twice gives the same bytes.
        Image again;
        ASSERT_TRUE(renderer->CaptureFrame(again));
        EXPECT_EQ(HashImage(again), got) << name << " is not stable between draws";
        // A mismatch writes the first capture to disk, in the directory from the environment or
        // else the current one, so the picture can be looked at before its hash is replaced.
        if (got != expected) {
            const char* dir = std::getenv("EMBERSTEP_TEST_TMP");
            std::string path = std::string(dir ? dir : ".") + "/" + name + ".png";
            WritePng(path, img);
            ADD_FAILURE() << name << ": hash 0x" << std::hex << got << " (expected 0x" << expected
                          << "), picture written to " << path;
        }
    }
};

const Color kBlue = Color::FromBytes(70, 140, 255);
const Color kRed = Color::FromBytes(255, 80, 80);
const Color kGreen = Color::FromBytes(110, 220, 120);
const Color kNight = Color::FromBytes(24, 26, 40);

}  // namespace

TEST_F(ScreenshotFixture, SpritesWithTintsFlipsRotationAndOrder) {
    MainCamera({0, 0, -10}, kNight);
    Put("block_iron", {-6, -2, 0}, kBlue);
    Put("block_glass", {-5, -2, 0}, kBlue);
    Put("gem", {-3, 1, 0}, kGreen, 0, {2, 2, 1});
    SpriteRenderer* chaser = Put("chaser", {0, 1, 0}, kRed, 0, {2, 2, 1});
    // Flipped by the renderer's flag, where the next chaser gets the same look from a negative x
    // scale; the two paths are meant to agree.
    chaser->flipX = true;
    Put("chaser", {3, 1, 0}, kRed, 0, {-2, 2, 1});  // mirrored by scale, faces the same way
    Put("sword", {0, -2.5f, 0}, {1, 1, 1, 1}, 30);
    SpriteRenderer* front = Put("heart", {5, -1, 0}, kRed, 0, {2, 2, 1});
    SpriteRenderer* back = Put("circle", {5.5f, -1.5f, 0}, kGreen, 0, {2, 2, 1});
    // Heart and circle overlap. The heart is created first, so the explicit order, 2 over 1, is
    // what puts it in front.
    front->sortingOrder = 2;
    back->sortingOrder = 1;
    SpriteRenderer* upside = Put("spirit", {-6, 2.5f, 0}, {1, 1, 1, 0.6f});
    upside->flipY = true;
    Put("cloud", {4, 3.5f, 10}, {1, 1, 1, 0.8f}, 0, {2, 2, 1});  // behind: drawn smaller
    scene.Frame(kHeadlessFrameTime);
    ExpectImage("sprites", 0x128a2de6dca1cc90ull);
}

TEST_F(ScreenshotFixture, ParticlesAndTrailsWithAFixedSeed) {
    MainCamera({0, 0, -10}, kNight);
    GameObject* fx = scene.CreateObject("burst");
    ParticleSettings s;
    s.maxParticles = 40;
    s.startSpeed = 2;
    s.startSpeedMax = 5;
    s.startSize = 0.3f;
    s.startSizeMax = 0.6f;
    s.startColor = {kRed, Color::FromBytes(255, 220, 90)};
    s.gravityModifier = 0.5f;
    s.endAlpha = 0;
    s.sprite = GetSprite("star");
    s.startLifetime = 2;
    fx->AddComponent<ParticleSystem>(s);

    GameObject* mover = scene.CreateObject("mover");
    TrailRenderer* trail = mover->AddComponent<TrailRenderer>();
    trail->startColor = kBlue;
    // Same colour with alpha 0, so the tail fades out without drifting towards another hue.
    trail->endColor = {kBlue.r, kBlue.g, kBlue.b, 0};
    trail->startWidth = 0.6f;
    trail->time = 1;
    mover->AddComponent<SpriteRenderer>("soul");
    // The mover is placed before each frame, so the trail gets a new point to follow every time. t
    // runs from 0 to 0.98, which takes x from -7 to -1.12 along a sine curve.
    for (int i = 0; i < 50; ++i) {
        float t = float(i) / 50.0f;
        mover->transform()->SetPosition(Vec3{-7 + 6 * t, -2 + 3 * std::sin(t * 5), 0});
        scene.Frame(kHeadlessFrameTime);
    }
    ExpectImage("particles", 0x7a5563938eb68fb7ull);
}

TEST_F(ScreenshotFixture, CamerasInDepthOrderWithViewportsAndOverlay) {
    // The game camera letterboxed to 16:9 inside a square-ish area, a second camera
    // drawn on top in a corner viewport, and an overlay framing the game view.
    Camera* main = MainCamera({0, 0, -10}, kNight);
    // On 480 x 270 this is 384 x 216 pixels at (48, 27). That is already 16:9, so fitting the
    // aspect takes nothing more away.
    main->rect = {0.1f, 0.1f, 0.8f, 0.8f};
    Put("gear", {0, 0, 0}, kGreen, 15, {3, 3, 1});
    GameObject* mini = scene.CreateObject("minimap");
    mini->transform()->SetPosition(Vec3{0, 0, -35});
    Camera* second = mini->AddComponent<Camera>();
    second->rect = {0.7f, 0.05f, 0.25f, 0.25f};
    // The higher depth draws this camera after the main one, and its background alpha of 0.7 lets
    // the picture below show through.
    second->depth = 1;
    second->backgroundColor = {0.2f, 0.2f, 0.2f, 0.7f};
    IntRect seen;
    // The callback refers to the local `seen`, so nothing may be drawn after this test returns. It
    // keeps the view it was given and paints a strip 4 pixels high along that view's edge.
    renderer->AddOverlay([&](RenderDevice& dev, SpriteBatch&, const IntRect& view) {
        seen = view;
        dev.FillRect({view.x, view.y, view.w, 4}, Color32{255, 255, 255, 255});
    });
    scene.Frame(kHeadlessFrameTime);
    ExpectImage("cameras", 0x3c3f4094482c0dbdull);
    // The overlay gets the main camera's rectangle, neither the whole output nor the corner view.
    EXPECT_EQ(seen, (IntRect{48, 27, 384, 216}));
}

TEST(OffscreenDevice, DrawsIntoMemoryWithoutAWindow) {
    // The memory-surface device needs no video driver; the headless screenshot
    // command can use it.
    auto device = SdlRenderDevice::Offscreen(480, 270);
    ASSERT_TRUE(device->ok()) << device->error();
    EXPECT_EQ(device->width(), 480);
    Scene scene;
    Renderer* renderer = scene.AddSystem<Renderer>(scene, std::move(device));
    GameObject* cam = scene.CreateObject("camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition(Vec3{0, 0, -10});
    cam->AddComponent<Camera>()->backgroundColor = kNight;
    GameObject* g = scene.CreateObject("gem");
    g->transform()->SetLocalScale({3, 3, 1});
    g->AddComponent<SpriteRenderer>("gem")->color = kGreen;
    scene.Frame(kHeadlessFrameTime);
    Image img;
    ASSERT_TRUE(renderer->CaptureFrame(img));
    ASSERT_EQ(img.width, 480);
    // The middle of the gem is green, a corner is the camera colour.
    const uint8_t* mid = img.At(240, 135);
    // (240, 135) is the centre of the output, where the gem sits. The checks are loose because the
    // sprite's own shading changes the tint.
    EXPECT_GT(mid[1], mid[0]);
    EXPECT_GT(mid[1], 100);
    const uint8_t* corner = img.At(2, 2);
    // No sprite reaches the corner, so the red and blue bytes of kNight, 24 and 40, must come
    // through exactly.
    EXPECT_EQ(corner[0], 24);
    EXPECT_EQ(corner[2], 40);
}

TEST_F(ScreenshotFixture, SaveScreenshotWritesAPng) {
    MainCamera({0, 0, -10}, kNight);
    Put("star", {0, 0, 0}, kGreen);
    scene.Frame(kHeadlessFrameTime);
    const char* dir = std::getenv("EMBERSTEP_TEST_TMP");
    // An empty variable counts as unset here and falls back to /tmp.
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/save_screenshot.png";
    // Removes a file left by an earlier run, which could otherwise pass the signature check below.
    std::remove(path.c_str());
    ASSERT_TRUE(renderer->SaveScreenshot(path));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char sig[8] = {};
    EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
    std::fclose(f);
    // A PNG begins with the byte 0x89, so the letter P comes second.
    EXPECT_EQ(sig[1], 'P');
    // A path that cannot be opened is reported by the return value.
    EXPECT_FALSE(renderer->SaveScreenshot("/nonexistent-dir/x.png"));
}

// An off-screen picture is sized by the command line or a script, so a few
// characters could otherwise claim gigabytes before the first frame.
TEST(OffscreenDevice, RefusesSizesOverTheLimit) {
    struct Case {
        const char* what;
        int width, height;
        bool ok;
    };
    // The limit is a pixel count: 3840 x 2160 is 8294400, and one more row makes 8298240. 65536 x
    // 65536 is 2^32, which does not fit a 32-bit int, so the product has to be formed in a wider
    // type. A zero or negative side gives a product below the limit and needs its own check.
    const Case cases[] = {
        {"the default window", 1280, 720, true},
        {"the largest picture", 3840, 2160, true},
        {"one row more", 3840, 2161, false},
        {"where the software renderer breaks", 5760, 3240, false},
        {"the widest command line", 16384, 16384, false},
        {"a product past int", 65536, 65536, false},
        {"no width", 0, 720, false},
        {"negative", -1280, 720, false},
    };
    // Ties the table to the limit: if the constant changes, the build stops until the rows at its
    // edge are revised.
    static_assert(SdlRenderDevice::kMaxOffscreenPixels == 3840 * 2160);
    for (const Case& c : cases) {
        auto d = SdlRenderDevice::Offscreen(c.width, c.height);
        // A refused size still returns a device object, whose ok() is false and whose error()
        // holds the reason.
        EXPECT_EQ(d->ok(), c.ok) << c.what << ": " << d->error();
        if (!c.ok) {
            EXPECT_NE(d->error().find(std::to_string(c.width) + "x" + std::to_string(c.height)),
                      std::string::npos)
                << c.what << ": the message names the size: " << d->error();
        }
    }
}
