#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/DrawContext.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/SpriteAtlas.h"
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

// Drawn far from the camera, points a pixel apart are drawn through fewer of them;
// near it, every point counts.
TEST_F(TrailFixture, DrawnThroughPointsThatStandApartOnScreen) {
    Move(0.03f, 48);
    const int points = trail->positionCount();
    WorldBounds b;
    ASSERT_TRUE(trail->GetWorldBounds(b));
    struct Row {
        const char* name;
        float distance;
        bool everyPoint;
    } rows[] = {
        {"near: 0.12 units are about 7 pixels", 10, true},
        {"far: 0.12 units are under a pixel", 200, false},
    };
    for (const Row& r : rows) {
        NullRenderDevice device;
        device.BeginFrame();
        SpriteBatch batch(&device);
        CameraView view;
        view.position = {b.rect.x + b.rect.w / 2, 0, -r.distance};
        view.pixelRect = {0, 0, 1280, 720};
        DrawContext ctx{view, batch, SpriteAtlas::Default(), nullptr, 0};
        trail->Draw(ctx);
        batch.Flush();
        const int segments = device.trianglesDrawn / 2;
        // The head may stand closer than that behind the last point: it takes its place.
        if (r.everyPoint)
            EXPECT_GE(segments, points - 2) << r.name;
        else
            EXPECT_LT(segments, (points - 1) / 2) << r.name;
        EXPECT_GE(segments, 1) << r.name;
    }
}
