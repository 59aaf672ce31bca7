// Sprites wholly outside the camera's view are not handed to the device; those that
// reach into it are, however their flips mirror them.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"

using namespace ember;

TEST(ViewCull, OnlySpritesReachingIntoTheViewAreDrawn) {
    // A sprite hung from its left edge: a flip swings it to the left of its anchor.
    Sprite leftHung = *SpriteAtlas::Default().Get("white");
    leftHung.pivot = {0, 0.5f};
    struct Row {
        const char* name;
        float xFromRightEdge;  // anchor, world units past the view's right edge
        bool flipX;
        bool drawn;
    } rows[] = {
        {"inside the view", -6, false, true},
        {"just past the edge", 0.5f, false, false},
        {"past the edge, flipped back into the view", 0.5f, true, true},
        {"far past the edge, flipped", 6, true, false},
    };
    for (const Row& r : rows) {
        Scene scene;
        auto device = std::make_unique<NullRenderDevice>(1280, 720);
        NullRenderDevice* null = device.get();
        Renderer* renderer = scene.AddSystem<Renderer>(scene, std::move(device));
        GameObject* c = scene.CreateObject("camera");
        c->SetTag("MainCamera");
        c->transform()->SetPosition({0, 0, -10});
        auto* cam = c->AddComponent<Camera>();
        cam->clearBackground = false;
        cam->SetOutputSize(1280, 720);
        const Rect seen = cam->View(1280, 720).VisibleRect(0);
        GameObject* g = scene.CreateObject("sprite");
        g->transform()->SetPosition({seen.x + seen.w + r.xFromRightEdge, 0, 0});
        auto* sprite = g->AddComponent<SpriteRenderer>(&leftHung);
        sprite->size = {4, 1};
        sprite->flipX = r.flipX;
        renderer->Draw();
        EXPECT_EQ(null->trianglesDrawn > 0, r.drawn) << r.name;
    }
}
