/*
 * Drives a scene one frame at a time and checks which objects get visibility calls as they enter
 * or leave the game camera's view. The fixture sets up a renderer on a 1280 x 720 null device and
 * one tagged camera; test objects carry a sprite and a recorder that appends the object's name
 * with + or - to a shared log. A test moves, parks or masks something, steps a frame, then
 * compares the log. Since the log keeps growing, tests clear it between phases, and its order
 * follows the order in which the objects were made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

using namespace ember;

namespace {

// Borrows the log, so one vector owned by the fixture gathers the calls of many objects in the
// order they happen.
struct Recorder : Component {
    std::vector<std::string>* log;
    explicit Recorder(std::vector<std::string>* l) : log(l) {}
    void OnBecameVisible() override { log->push_back(gameObject()->name() + "+"); }
    void OnBecameInvisible() override { log->push_back(gameObject()->name() + "-"); }
};

// Camera 10 units in front of the plane: it sees 11.55 high by 20.53 wide around (0, 0).
struct VisibilityFixture : ::testing::Test {
    Scene scene;
    Renderer* renderer = nullptr;
    Camera* cam = nullptr;
    std::vector<std::string> log;

    void SetUp() override {
        renderer = scene.AddSystem<Renderer>(scene, std::make_unique<NullRenderDevice>(1280, 720));
        GameObject* c = scene.CreateObject("camera");
        // The tag makes this the game camera as long as none is set by hand; a later test removes
        // it to leave the scene without one.
        c->SetTag("MainCamera");
        c->transform()->SetPosition(Vec3{0, 0, -10});
        cam = c->AddComponent<Camera>();
    }
    GameObject* Thing(const std::string& name, Vec3 at) {
        GameObject* g = scene.CreateObject(name);
        g->transform()->SetPosition(at);
        g->AddComponent<SpriteRenderer>("box");
        g->AddComponent<Recorder>(&log);
        return g;
    }
    // Visibility is worked out within the frame, so a move or a switch shows in the log only after
    // a step.
    void Step() { scene.Frame(kHeadlessFrameTime); }
};

}  // namespace

TEST_F(VisibilityFixture, ObjectsStartInvisibleAndHearWhenTheyEnterAndLeaveTheView) {
    GameObject* in = Thing("in", {0, 0, 0});
    // The half width here is 10.26, so a box at x = 40 is far outside and must stay silent:
    // objects begin invisible, and there is no change to report.
    GameObject* out = Thing("out", {40, 0, 0});
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"in+"}));
    Step();
    EXPECT_EQ(log.size(), 1u) << "no repeated calls while nothing changes";

    log.clear();
    // 30 up is well past the half height of 5.77, while (3, 3) is inside both halves, so the two
    // objects swap states in a single frame.
    in->transform()->SetPosition(Vec3{0, 30, 0});
    out->transform()->SetPosition(Vec3{3, 3, 0});
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"in-", "out+"}));
    EXPECT_FALSE(in->GetComponent<SpriteRenderer>()->isVisible());
    EXPECT_TRUE(out->GetComponent<SpriteRenderer>()->isVisible());
}

TEST_F(VisibilityFixture, BoundsCountNotJustTheCentre) {
    // Half width of the view at z = 0 is 10.26; a 1-unit box centred at 10.6 pokes in by 0.16.
    Thing("edge", {10.6f, 0, 0});
    // Its left side is at 10.9 - 0.5 = 10.4, just beyond 10.26.
    Thing("beyond", {10.9f, 0, 0});
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"edge+"}));
}

TEST_F(VisibilityFixture, BackgroundLayersFartherAwayAreSeenOverAWiderArea) {
    // At z = 10 the camera is 20 away and sees 41 units across, so x = 15 is in view.
    Thing("far", {15, 0, 10});
    // Same x but only 10 away from the camera: the box begins at 14.5, outside the 10.26 half
    // width.
    Thing("near", {15, 0, 0});
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"far+"}));
}

TEST_F(VisibilityFixture, ParkedObjectsLoseVisibilityQuietlyAndAreSeenAgainWhenShown) {
    GameObject* g = Thing("pooled", {0, 0, 0});
    Step();
    log.clear();
    g->SetActive(false);
    Step();
    EXPECT_TRUE(log.empty());
    g->SetActive(true);
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"pooled+"}));
    // Disabling every renderer parks the object the same way.
    log.clear();
    g->GetComponent<SpriteRenderer>()->SetEnabled(false);
    Step();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(g->GetComponent<SpriteRenderer>()->isVisible());
}

TEST_F(VisibilityFixture, AnObjectWithTwoRenderersIsOneVisibilityState) {
    GameObject* g = Thing("pair", {0, 0, 0});
    // A second renderer on the same object must not double the call: visibility is reported per
    // object, not per renderer.
    g->AddComponent<SpriteRenderer>("circle");
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"pair+"}));
}

TEST_F(VisibilityFixture, TheGameCameraCanBeChosenAndWithoutOneNothingIsVisible) {
    Thing("origin", {0, 0, 0});
    GameObject* other = scene.CreateObject("other camera");
    other->transform()->SetPosition(Vec3{100, 0, -10});
    Camera* second = other->AddComponent<Camera>();
    // This camera looks around x = 100, so its view begins near 89.7 and the origin is outside it,
    // although the tagged camera would see it.
    renderer->SetGameCamera(second);
    Step();
    EXPECT_TRUE(log.empty());
    // Null gives up the chosen camera and goes back to the tagged one.
    renderer->SetGameCamera(nullptr);
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"origin+"}));
    log.clear();
    // The second camera still exists but has no tag and is no longer chosen, so there is no game
    // camera and the origin is told that it left.
    cam->gameObject()->SetTag("Untagged");
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"origin-"}));
}

TEST_F(VisibilityFixture, DestroyingTheChosenCameraFallsBackToTheTaggedOne) {
    Thing("origin", {0, 0, 0});
    GameObject* other = scene.CreateObject("other camera");
    other->transform()->SetPosition(Vec3{100, 0, -10});
    renderer->SetGameCamera(other->AddComponent<Camera>());
    Step();
    scene.Destroy(other);
    // Two frames run after the destroy, yet the origin is logged once: it enters when the tagged
    // camera takes over and is not told again.
    Step();
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"origin+"}));
}

TEST_F(VisibilityFixture, CullingMaskOfTheGameCameraHidesLayers) {
    GameObject* g = Thing("hidden", {0, 0, 0});
    g->SetLayer(5);
    // Clears bit 5 alone, so an object in the middle of the view is hidden by its layer.
    cam->cullingMask = Layers::kEverything & ~(1u << 5);
    Step();
    EXPECT_TRUE(log.empty());
}

TEST_F(VisibilityFixture, VisibilityFollowsTheVirtualOutputShape) {
    // A portrait output shows less width: x = 5 is outside 720 / 1280 of the height.
    auto* dev = static_cast<NullRenderDevice*>(&renderer->device());
    // The height seen stays 11.55, so the width is 11.55 * 720 / 1280 = 6.5 and the half width
    // 3.25; the box spans 4.5 to 5.5.
    dev->SetOutputSize(720, 1280);
    Thing("side", {5, 0, 0});
    Step();
    EXPECT_TRUE(log.empty());
    dev->SetOutputSize(1280, 720);
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"side+"}));
}

TEST_F(VisibilityFixture, TheSceneDumpCountsWhatTheGameCameraSees) {
    Thing("a", {0, 0, 0});
    Thing("b", {1, 1, 0});
    Thing("c", {50, 0, 0});
    Step();
    nlohmann::json dump;
    scene.Dump(dump);
    // Objects a and b are in view, c at x = 50 is not, and the camera's own object has no renderer
    // to count.
    EXPECT_EQ(dump["render"]["visibleObjects"], 2);
    EXPECT_EQ(dump["render"]["gameCamera"], "camera");
}

namespace {
// Frees another object as soon as it is seen, from inside the visibility pass.
struct Remover : Component {
    GameObject* victim = nullptr;
    void OnBecameVisible() override {
        if (victim) scene().DestroyImmediate(victim);
        // Cleared after the free, so a later call cannot destroy the same pointer twice.
        victim = nullptr;
    }
};
}  // namespace

TEST_F(VisibilityFixture, AnObjectFreedByAVisibilityHandlerCostsNoOtherObjectItsCall) {
    // c frees a, which has already heard its call; d, made after c, must still hear its own.
    GameObject* a = Thing("a", {-2, 0, 0});
    Thing("b", {0, 0, 0});
    GameObject* c = Thing("c", {2, 0, 0});
    Thing("d", {4, 0, 0});
    // If freeing a moved the later objects down one place, a plain walk by index would step from c
    // over d; the four expected entries rule that out.
    c->AddComponent<Remover>()->victim = a;
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a+", "b+", "c+", "d+"}));
}
