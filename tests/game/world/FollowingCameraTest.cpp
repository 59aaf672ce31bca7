/*
 * Runs a camera rig through scene frames of fixed length and checks where its three nested
 * transforms end up. The focus follows the target's position, the shake node below it takes the
 * jolts, and the camera below that holds the view offset, so each motion can be read without the
 * others. Every rig test starts with a target already set and the offset already applied, then
 * moves the target or calls the rig and runs frames. The last test uses a rig with no target as
 * the fixed point that backdrop tiles are measured from.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/world/BackGround.h"
#include "game/world/FollowingCamera.h"

using namespace ember;
using emberstep::BackGround;
using emberstep::FollowingCamera;

namespace {

constexpr float kDt = 1.0f / 121.0f;

// The rig as the game scene builds it: the component sits on camFocus so the
// backdrop measures from the followed point.
struct CameraRig : ::testing::Test {
    Scene scene;
    FollowingCamera* rig = nullptr;
    GameObject* hero = nullptr;
    void SetUp() override {
        // Each object is the child of the one before, so a shake or an offset moves the view
        // without changing the followed point.
        auto* focus = scene.CreateObject("camFocus");
        auto* shake = scene.CreateObject("camShake", focus->transform());
        auto* cam = scene.CreateObject("mainCam", shake->transform());
        rig = focus->AddComponent<FollowingCamera>();
        rig->camFocus = focus->transform();
        rig->camShake = shake->transform();
        rig->mainCam = cam->transform();
        hero = scene.CreateObject("Player");
        rig->SetTarget(hero, {0, 3, -10});
        // Puts the camera straight onto the offset. Without it the camera could still be easing
        // towards (0, 3, -10) when a test takes its first reading.
        rig->FocusCamera();
    }
    void Run(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kDt);
    }
    Vec3 focus() const { return rig->camFocus->position(); }
};

TEST_F(CameraRig, DeadZoneThenFollowAtSixUnitsPerSecond) {
    hero->transform()->SetPosition(Vec3{0.4f, 0, 0});
    // 0.4 is inside the half-unit dead zone, so the focus must not move at all; 0.6 is outside and
    // earns one step of 6 / 121, about 0.05.
    Run(10);
    EXPECT_FLOAT_EQ(focus().x, 0);
    hero->transform()->SetPosition(Vec3{0.6f, 0, 0});
    Run(1);
    EXPECT_NEAR(focus().x, 6 * kDt, 1e-6);
    hero->transform()->SetPosition(Vec3{3, 0, 0});
    Run(121);  // it closes in at 6/s until the target is back inside the dead zone
    EXPECT_LE(3 - focus().x, 0.5f);
    // The last step can pass the edge of the zone by no more than its own length, so the gap ends
    // between about 0.45 and 0.5.
    EXPECT_GT(3 - focus().x, 0.5f - 6 * kDt);
}

TEST_F(CameraRig, FastFallKeepsTheFocusExactlyOneUnitAbove) {
    for (int i = 1; i <= 30; ++i) {
        // Half a unit a frame is about 60 units a second, ten times the sideways follow speed, so
        // easing alone could not keep up. The first two frames are left unchecked while the gap
        // builds up.
        hero->transform()->SetPosition(Vec3{0, -0.5f * float(i), 0});
        Run(1);
        if (i >= 3) {
            EXPECT_FLOAT_EQ(focus().y, hero->transform()->position().y + 1);
        }
    }
    // The same limit holds upwards: after a jump to 20 the focus is at 19 within a single frame.
    hero->transform()->SetPosition(Vec3{0, 20, 0});
    Run(1);
    EXPECT_FLOAT_EQ(focus().y, 19);
}

TEST_F(CameraRig, OffsetEasesAtFiveAndAHalfPerSecondAndLandsExactly) {
    rig->SetTarget(hero, {0, 0, -15});
    Run(1);
    Vec3 p = rig->mainCam->localPosition();
    float moved = (p - Vec3{0, 3, -10}).Length();
    EXPECT_NEAR(moved, 5.5f * kDt, 1e-5);
    // The way from (0, 3, -10) to (0, 0, -15) is about 5.83 units, or 1.06 s at 5.5 a second. Two
    // more seconds are plenty, and the exact comparison demands a landing on the offset, not just
    // near it.
    Run(242);
    EXPECT_EQ(rig->mainCam->localPosition(), Vec3(0, 0, -15));
}

TEST_F(CameraRig, NoTargetFreezesTheRigAndFocusOnlySnapsTheOffset) {
    hero->transform()->SetPosition(Vec3{5, 5, 0});
    // The new offset is kept although there is no target: frames leave the camera at the old one,
    // and FocusCamera then applies it without moving the focus.
    rig->SetTarget(nullptr, {0, 5, -35});
    Run(20);
    EXPECT_EQ(focus(), Vec3(0, 0, 0));
    EXPECT_EQ(rig->mainCam->localPosition(), Vec3(0, 3, -10));
    rig->FocusCamera();
    EXPECT_EQ(focus(), Vec3(0, 0, 0));
    EXPECT_EQ(rig->mainCam->localPosition(), Vec3(0, 5, -35));
}

// The hero is switched off and on between runs and must stay followed; an
// object that is freed must not be reached again.
TEST_F(CameraRig, FollowsItsTargetThroughOffAndOnAndLetsGoWhenItIsFreed) {
    hero->SetActive(false);
    hero->SetActive(true);
    EXPECT_EQ(rig->Target(), hero);
    GameObject* marker = scene.CreateObject("EndObject");
    marker->transform()->SetPosition(Vec3{4, 4, 0});
    rig->SetTarget(marker, {0, 0, -15});
    // The marker pointer must not be used after the next frame; from then on the test only asks
    // the rig.
    scene.Destroy(marker);
    Run(1);  // freed at the end of this frame
    EXPECT_EQ(rig->Target(), nullptr);
    const Vec3 held = focus();
    Run(5);
    EXPECT_EQ(focus(), held);
}

TEST_F(CameraRig, TicklingMakesTenShakesASecondAndEndsAtZero) {
    auto& tw = Tweens::Of(scene);
    // Shakes are counted as the difference from this reading, so tweens started earlier do not
    // matter.
    uint64_t before = tw.started();
    rig->TickleCamera(2.5f, 0.1f);
    bool moved = false;
    // 400 frames are about 3.3 s, longer than the 2.5 s of tickling, so the final zero is read
    // after the last shake. The moved flag shows that the node did leave zero in between.
    for (int i = 0; i < 400; ++i) {
        Run(1);
        moved |= rig->camShake->localPosition() != Vec3(0, 0, 0);
    }
    EXPECT_EQ(tw.started() - before, 25u);
    EXPECT_TRUE(moved);
    EXPECT_EQ(rig->camShake->localPosition(), Vec3(0, 0, 0));
}

TEST_F(CameraRig, StopCameraEndsTicklingHalfWayAtZero) {
    auto& tw = Tweens::Of(scene);
    uint64_t before = tw.started();
    rig->TickleCamera(2.5f, 0.1f);
    // 150 frames are about 1.24 s, roughly half of the 25 shakes.
    Run(150);
    rig->StopCamera();
    EXPECT_EQ(rig->camShake->localPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(tw.active(), 0u);
    uint64_t atStop = tw.started();
    EXPECT_LT(atStop - before, 25u);
    // Longer than the tickling had left, so a shake still waiting to start would show up in the
    // count.
    Run(300);
    EXPECT_EQ(tw.started(), atStop);
    EXPECT_EQ(rig->camShake->localPosition(), Vec3(0, 0, 0));
}

TEST_F(CameraRig, ZeroShakeScaleKeepsTheViewStill) {
    rig->shakeScale = 0;
    rig->ShakeCamera(0.5f, 2.5f);
    // Checked after each frame, because a shake that returns to zero would pass a single check at
    // the end.
    for (int i = 0; i < 80; ++i) {
        Run(1);
        EXPECT_EQ(rig->camShake->localPosition(), Vec3(0, 0, 0));
    }
}

TEST(BackGroundTiles, JumpByWholePeriods) {
    struct Case {
        // Tiles jump by 110 sideways and 64 up or down: -56 becomes 54 and 33 becomes -31, while
        // 54 and 31 units away are still in range and stay put. The depth of 5 is kept.
        Vec3 tile, expected;
    } cases[] = {{{-56, 0, 5}, {54, 0, 5}}, {{-54, 0, 5}, {-54, 0, 5}}, {{56, 0, 5}, {-54, 0, 5}},
                 {{0, -33, 5}, {0, 31, 5}}, {{0, 33, 5}, {0, -31, 5}},  {{0, 31, 5}, {0, 31, 5}}};
    for (auto& c : cases) {
        Scene scene;
        auto* rigObj = scene.CreateObject("camFocus");
        auto* rig = rigObj->AddComponent<FollowingCamera>();
        auto* bg = scene.CreateObject("bg")->AddComponent<BackGround>();
        bg->mainCamera = rig;
        auto* tile = scene.CreateObject("tile");
        tile->transform()->SetPosition(c.tile);
        // A case with a non-zero x tests the horizontal list, the others the vertical one.
        if (c.tile.x != 0)
            bg->HorizontalBackGrounds.push_back(tile);
        else
            bg->VerticalBackGrounds.push_back(tile);
        scene.Frame(0.02f);
        EXPECT_EQ(tile->transform()->position(), c.expected) << c.tile.x << "," << c.tile.y;
    }
}

}  // namespace
