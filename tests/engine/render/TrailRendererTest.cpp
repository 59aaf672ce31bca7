#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/TrailRenderer.h"

using namespace ember;

namespace {

struct TrailFixture : ::testing::Test {
    Scene scene;
    GameObject* obj = nullptr;
    TrailRenderer* trail = nullptr;
    void SetUp() override {
        obj = scene.CreateObject("mover");
        trail = obj->AddComponent<TrailRenderer>();
        trail->time = 0.5f;
        trail->minVertexDistance = 0.1f;
    }
    // Moves `step` units to the right each frame.
    void Move(float step, int frames) {
        for (int i = 0; i < frames; ++i) {
            Vec3 p = obj->transform()->position();
            obj->transform()->SetPosition(Vec3{p.x + step, p.y, p.z});
            scene.Frame(kHeadlessFrameTime);
        }
    }
};

}  // namespace

TEST_F(TrailFixture, SlowMovementStillLaysPointsAtTheMinimumSpacing) {
    // 0.03 units a frame: a point every fourth frame, 12 in 48 frames (0.4 s, within the fade time).
    Move(0.03f, 48);
    EXPECT_GE(trail->positionCount(), 11);
    EXPECT_LE(trail->positionCount(), 14);
    WorldBounds b;
    ASSERT_TRUE(trail->GetWorldBounds(b));
    EXPECT_NEAR(b.rect.x + b.rect.w - trail->startWidth / 2, obj->transform()->position().x, 1e-4f)
        << "the ribbon reaches the object";
}

TEST_F(TrailFixture, PointsFadeOutAfterTheirTime) {
    Move(0.2f, 30);
    int moving = trail->positionCount();
    EXPECT_GT(moving, 20);
    // Standing still: no new points, the old ones expire within the fade time.
    Move(0, 70);
    EXPECT_LE(trail->positionCount(), 1);
}

TEST_F(TrailFixture, NotEmittingAddsNothingAndClearOrReshowEmpties) {
    trail->emitting = false;
    Move(0.2f, 20);
    EXPECT_EQ(trail->positionCount(), 0);
    trail->emitting = true;
    Move(0.2f, 20);
    EXPECT_GT(trail->positionCount(), 10);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    Move(0.2f, 20);
    obj->SetActive(false);
    obj->SetActive(true);
    EXPECT_EQ(trail->positionCount(), 0) << "a pooled object shown again starts a fresh trail";
}
