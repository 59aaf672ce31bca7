// What a frame fills on the output before anything is drawn: the clear and the
// cameras' backgrounds, counted by the null device's fill meter.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/Renderer.h"

using namespace ember;

// An opaque first camera paints its own viewport, so only the bars around it are
// cleared: each pixel is filled once. A see-through one needs the whole clear.
TEST(RendererFill, AnOpaqueCameraIsNotClearedUnderneath) {
    struct Row {
        const char* name;
        int w, h;
        float alpha;
        bool clears;
        double overdraw;
    } rows[] = {
        {"opaque, whole output", 1280, 720, 1.0f, true, 1.0},
        {"opaque, bars at the sides", 1600, 720, 1.0f, true, 1.0},
        {"opaque, bars above and below", 1280, 1024, 1.0f, true, 1.0},
        {"see-through background", 1280, 720, 0.5f, true, 2.0},
        {"no background", 1280, 720, 1.0f, false, 1.0},
    };
    for (const Row& r : rows) {
        Scene scene;
        auto device = std::make_unique<NullRenderDevice>(r.w, r.h);
        NullRenderDevice* null = device.get();
        Renderer* renderer = scene.AddSystem<Renderer>(scene, std::move(device));
        GameObject* g = scene.CreateObject("camera");
        g->SetTag("MainCamera");
        auto* cam = g->AddComponent<Camera>();
        cam->keepAspect = 16.0f / 9.0f;
        cam->backgroundColor = Color(0.1f, 0.2f, 0.3f, r.alpha);
        cam->clearBackground = r.clears;
        renderer->Draw();
        EXPECT_NEAR(null->fill().overdraw(), r.overdraw, 1e-6) << r.name;
    }
}
