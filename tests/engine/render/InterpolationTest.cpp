#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/render/ScreenTestDevice.h"

using namespace ember;

namespace {

// Keeps the leftmost vertex of the last frame's quads: where the one sprite was drawn.
class QuadDevice : public ember::testing::ScreenTestDevice {
public:
    float left = 0;
    void BeginFrame() override { left = 1e30f; }
    void DrawGeometry(TextureHandle, BlendMode, const Vertex* v, int n, const int*, int) override {
        for (int i = 0; i < n; ++i) left = std::min(left, v[i].position.x);
    }
};

// A box sliding right at 3 units a second without gravity, seen by a still camera;
// frames of 1/121 s, so a physics step (0.02 s) comes in about every other frame.
struct Interpolation : ::testing::Test {
    Scene scene;
    PhysicsWorld* physics = scene.AddSystem<PhysicsWorld>(Vec2{0, 0});
    QuadDevice* device = nullptr;
    Renderer* renderer = nullptr;
    GameObject* box = nullptr;
    Rigidbody2D* body = nullptr;

    void SetUp() override {
        auto d = std::make_unique<QuadDevice>();
        device = d.get();
        renderer = scene.AddSystem<Renderer>(scene, std::move(d));
        GameObject* c = scene.CreateObject("camera");
        c->SetTag("MainCamera");
        c->transform()->SetPosition(Vec3{0, 0, -10});
        c->AddComponent<Camera>();
        box = scene.CreateObject("box");
        body = box->AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic);
        box->AddComponent<BoxCollider2D>(Vec2{1, 1});
        box->AddComponent<SpriteRenderer>("box");
        body->SetVelocity({3, 0});
    }
    void Frame() {
        scene.Frame(kHeadlessFrameTime);
        renderer->Draw();
    }
};

TEST_F(Interpolation, DrawnPoseMovesEveryFrameWhileTheBodyMovesOnlyAtSteps) {
    Frame();
    float lastX = box->transform()->position().x;
    float lastDrawn = renderer->DrawnPosition(*box->transform()).x;
    float lastLeft = device->left;
    int stateMoves = 0;
    for (int i = 0; i < 200; ++i) {
        Frame();
        const float x = box->transform()->position().x;
        const float drawn = renderer->DrawnPosition(*box->transform()).x;
        stateMoves += x != lastX;
        EXPECT_GT(drawn, lastDrawn) << "frame " << i;
        EXPECT_GT(device->left, lastLeft) << "frame " << i;
        // Ahead of the body by its velocity times the time since its step, never more than a step.
        EXPECT_NEAR(drawn - x, 3 * scene.fixedStepLead(), 1e-4) << "frame " << i;
        EXPECT_LE(drawn - x, 3 * 0.02f + 1e-4f);
        lastX = x;
        lastDrawn = drawn;
        lastLeft = device->left;
    }
    EXPECT_LT(stateMoves, 120);  // the body itself stood still on the frames without a step
}

TEST_F(Interpolation, OffDrawsTheStateAndSoDoStillAndBodilessObjects) {
    GameObject* child = scene.CreateObject("child", box->transform());
    GameObject* loose = scene.CreateObject("loose");
    loose->AddComponent<SpriteRenderer>("box");
    GameObject* wall = scene.CreateObject("wall");
    wall->AddComponent<Rigidbody2D>(RigidbodyType2D::Static);
    wall->AddComponent<BoxCollider2D>(Vec2{1, 1});
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_GT(scene.fixedStepLead(), 0);
    // A child is drawn with its parent's body; no body or a static one leaves the pose alone.
    EXPECT_NEAR(renderer->DrawnOffset(*child).x, 3 * scene.fixedStepLead(), 1e-4);
    EXPECT_EQ(renderer->DrawnOffset(*loose).x, 0);
    EXPECT_EQ(renderer->DrawnOffset(*wall).x, 0);

    renderer->interpolate = false;
    Frame();
    EXPECT_EQ(renderer->DrawnPosition(*box->transform()).x, box->transform()->position().x);
    EXPECT_EQ(renderer->DrawnOffset(*child).x, 0);
}

TEST(InterpolationHeadless, TheNullDeviceShowsTheStateItself) {
    // Nothing is shown headless, so no frame there pays for drawn poses.
    Scene scene;
    scene.AddSystem<PhysicsWorld>(Vec2{0, 0});
    Renderer* renderer = scene.AddSystem<Renderer>(scene, std::make_unique<NullRenderDevice>(1280, 720));
    GameObject* box = scene.CreateObject("box");
    box->AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic)->SetVelocity({3, 0});
    box->AddComponent<BoxCollider2D>(Vec2{1, 1});
    for (int i = 0; i < 3; ++i) scene.Frame(kHeadlessFrameTime);
    ASSERT_GT(scene.fixedStepLead(), 0);
    EXPECT_FALSE(renderer->drawsPoses());
    EXPECT_EQ(renderer->DrawnOffset(*box).x, 0);
}

TEST_F(Interpolation, StateAndDumpsDoNotDependOnIt) {
    // The same scene twice, drawn with and without interpolation: identical dumps every frame.
    Interpolation& on = *this;
    Scene other;
    other.AddSystem<PhysicsWorld>(Vec2{0, 0});
    Renderer* plain = other.AddSystem<Renderer>(other, std::make_unique<QuadDevice>());
    plain->interpolate = false;
    GameObject* c = other.CreateObject("camera");
    c->SetTag("MainCamera");
    c->transform()->SetPosition(Vec3{0, 0, -10});
    c->AddComponent<Camera>();
    GameObject* b = other.CreateObject("box");
    b->AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic)->SetVelocity({3, 0});
    b->AddComponent<BoxCollider2D>(Vec2{1, 1});
    b->AddComponent<SpriteRenderer>("box");
    for (int i = 0; i < 300; ++i) {
        on.Frame();
        other.Frame(kHeadlessFrameTime);
        plain->Draw();
        nlohmann::json a = nlohmann::json::object(), z = nlohmann::json::object();
        scene.Dump(a);
        other.Dump(z);
        ASSERT_EQ(a.dump(), z.dump()) << "frame " << i;
        ASSERT_EQ(box->transform()->position().x, b->transform()->position().x) << "frame " << i;
    }
}

}  // namespace
