/*
 * Checks the camera's arithmetic against values worked out by hand: how much of the world shows at
 * a distance, how a 16:9 picture fits windows of other shapes, and how points map between world
 * and screen. The cameras stand at negative z and look towards positive z. No test sets a field of
 * view on them, so the expected heights rest on a default of 60 degrees, measured vertically.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

using namespace ember;

namespace {

// SetUp runs before each test, so each one starts with its own scene and an unchanged camera. The
// scene is a member, so cam stays valid for the whole test.
struct CameraFixture : ::testing::Test {
    Scene scene;
    Camera* cam = nullptr;
    void SetUp() override {
        GameObject* g = scene.CreateObject("cam");
        cam = g->AddComponent<Camera>();
    }
};

}  // namespace

TEST(CameraMath, VisibleHeightGrowsWithDistanceAsAPerspectiveView) {
    struct Case {
        float distance, height;
    };
    // 2 * d * tan(30 deg) for the distances the game uses.
    const Case cases[] = {{10, 11.5470f}, {15, 17.3205f}, {35, 40.4145f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(Camera::VisibleHeight(c.distance, 60.0f), c.height, 1e-3f) << c.distance;
    }
}

TEST_F(CameraFixture, VisibleRectOfTheZeroPlaneMatchesTheDistance) {
    struct Case {
        float z, height;
    };
    // The plane is z = 0, so the distance is -z: a camera at -15 sees 17.3205 units of height.
    const Case cases[] = {{-10, 11.5470f}, {-15, 17.3205f}, {-35, 40.4145f}};
    for (const Case& c : cases) {
        cam->transform()->SetPosition(Vec3{3, -2, c.z});
        Rect r = cam->View(1280, 720).VisibleRect(0);
        EXPECT_NEAR(r.h, c.height, 1e-3f) << c.z;
        EXPECT_NEAR(r.w, c.height * 16.0f / 9.0f, 1e-3f) << c.z;
        // x and y name a corner of the rectangle, so half the size is added to reach the centre,
        // which must follow the off-origin camera.
        EXPECT_NEAR(r.x + r.w / 2, 3.0f, 1e-4f);
        EXPECT_NEAR(r.y + r.h / 2, -2.0f, 1e-4f);
    }
}

TEST(CameraMath, LetterboxKeepsSixteenByNineOnAnyWindow) {
    struct Case {
        float w, h;
        Rect expect;
        IntRect pixels;
    };
    // 2400 x 1080 is 1.25 times as wide as 16:9, so the picture takes 1 / 1.25 = 0.8 of the width
    // and leaves 0.1, or 240 pixels, on each side. For the phone, 0.31640625 * 1920 = 607.5 pixels
    // starting at 656.25, expected as 608 and 656.
    const Case cases[] = {
        // Wider than 16:9: bars left and right.
        {2400, 1080, {(1 - 1 / 1.25f) * 0.5f, 0, 1 / 1.25f, 1}, {240, 0, 1920, 1080}},
        // Portrait phone: bars above and below.
        {1080, 1920, {0, (1 - 0.31640625f) * 0.5f, 1, 0.31640625f}, {0, 656, 1080, 608}},
        {1280, 720, {0, 0, 1, 1}, {0, 0, 1280, 720}},
        {1024, 768, {0, 0.125f, 1, 0.75f}, {0, 96, 1024, 576}},
    };
    for (const Case& c : cases) {
        Rect r = Camera::LetterboxRect(c.w, c.h);
        EXPECT_NEAR(r.x, c.expect.x, 1e-5f) << c.w << "x" << c.h;
        EXPECT_NEAR(r.y, c.expect.y, 1e-5f) << c.w << "x" << c.h;
        EXPECT_NEAR(r.w, c.expect.w, 1e-5f) << c.w << "x" << c.h;
        EXPECT_NEAR(r.h, c.expect.h, 1e-5f) << c.w << "x" << c.h;
        Scene scene;
        Camera* cam = scene.CreateObject("c")->AddComponent<Camera>();
        cam->rect = r;
        EXPECT_EQ(cam->PixelRect(int(c.w), int(c.h)), c.pixels) << c.w << "x" << c.h;
        // keepAspect has to reach the same pixels from a full rect. Without this reset the
        // letterboxed rect would still be in place, and the check could pass with keepAspect doing
        // nothing.
        cam->rect = {0, 0, 1, 1};
        cam->keepAspect = 16.0f / 9.0f;
        EXPECT_EQ(cam->PixelRect(int(c.w), int(c.h)), c.pixels) << "keepAspect " << c.w << "x" << c.h;
    }
}

TEST_F(CameraFixture, ScreenAndWorldPointsRoundTripInsideALetterboxedViewport) {
    cam->transform()->SetPosition(Vec3{1, 2, -15});
    cam->rect = Camera::LetterboxRect(2400, 1080);
    CameraView v = cam->View(2400, 1080);
    // The camera's own point sits in the middle of its viewport, not of the window.
    Vec2 mid = v.WorldToScreen(Vec3{1, 2, 0});
    EXPECT_NEAR(mid.x, 1200.0f, 1e-3f);
    EXPECT_NEAR(mid.y, 540.0f, 1e-3f);
    // World up is screen up (smaller y).
    EXPECT_LT(v.WorldToScreen(Vec3{1, 3, 0}).y, mid.y);
    // A screen point alone fixes no depth, so the way back is given p.z. The last point lies off
    // the zero plane to cover that.
    const Vec3 points[] = {{0, 0, 0}, {5, -3, 0}, {-7.5f, 4.25f, 0}, {2, 2, 6}};
    for (Vec3 p : points) {
        Vec3 back = v.ScreenToWorld(v.WorldToScreen(p), p.z);
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
    // The top edge of the viewport is half the visible height above the camera.
    Vec3 top = v.ScreenToWorld({1200, 0}, 0);
    // The bars are at the sides here, so y = 0 is the viewport's top edge: 2 + 17.3205 / 2 is
    // about 10.66.
    EXPECT_NEAR(top.y, 2 + Camera::VisibleHeight(15, 60) / 2, 1e-3f);
}

TEST_F(CameraFixture, FartherObjectsAreDrawnSmallerAndNothingBehindTheCamera) {
    cam->transform()->SetPosition(Vec3{0, 0, -10});
    CameraView v = cam->View(1280, 720);
    // The planes lie 10 and 20 units from the camera, so the scale halves.
    float near = v.PixelsPerUnit(0), far = v.PixelsPerUnit(10);
    EXPECT_NEAR(far / near, 0.5f, 1e-5f);
    Vec2 s;
    float ppu;
    // This point is 2 units behind the camera, and the overload reports that through its return
    // value, so s and ppu are not read.
    EXPECT_FALSE(v.WorldToScreen(Vec3{0, 0, -12}, s, ppu));
}
