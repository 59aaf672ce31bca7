// Frame drawing and visibility costs of the renderer: a busy stage's worth of
// sprites and particles under SDL's software renderer and under the default one
// (both on the offscreen video driver), and the visibility pass on its own.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"

using namespace ember;

namespace {

constexpr int kSprites = 2000;
constexpr int kParticleSystems = 5;
constexpr int kParticlesEach = 100;

// Both generators get fixed seeds, so every benchmark here lays out the same scene and their
// figures can be compared. Each caller adds its Renderer to the scene before calling this.
void Populate(Scene& scene) {
    scene.random.Seed(5);
    GameObject* cam = scene.CreateObject("camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition(Vec3{0, 0, -10});
    cam->AddComponent<Camera>()->backgroundColor = Color::FromBytes(24, 26, 40);
    const char* names[] = {"block_iron", "block_glass", "gem", "spirit", "gear", "crate", "spike", "rock"};
    Random layout(9);
    for (int i = 0; i < kSprites; ++i) {
        GameObject* g = scene.CreateObject("s");
        float x = layout.Range(-12.0f, 12.0f);
        float y = layout.Range(-7.0f, 7.0f);
        g->transform()->SetPosition(Vec3{x, y, 0});
        // A quarter of them rotated, like gears and falling rocks among the blocks.
        if (i % 4 == 0) g->transform()->SetRotation(float(i % 360));
        // The turned sprites have i divisible by 4, so i % 8 is 0 or 4 and only block_iron and
        // crate are ever rotated.
        auto* r = g->AddComponent<SpriteRenderer>(names[i % 8]);
        // Both varying channels stay within a byte: red runs from 80 to 249, blue from 136 to 255.
        r->color = Color::FromBytes(80 + i % 170, 140, 255 - i % 120);
        r->sortingOrder = i % 3;
    }
    for (int i = 0; i < kParticleSystems; ++i) {
        GameObject* g = scene.CreateObject("fx");
        // Five emitters, at x = -8, -4, 0, 4 and 8.
        g->transform()->SetPosition(Vec3{-8.0f + 4.0f * float(i), 0, 0});
        ParticleSettings s;
        s.maxParticles = kParticlesEach;
        s.looping = true;
        s.startLifetime = 100;  // keep the full count alive for the whole run
        s.startSpeed = 0.01f;
        s.startSize = 0.4f;
        s.sprite = GetSprite("star");
        g->AddComponent<ParticleSystem>(s);
    }
    // The only frame the scene runs. The timed loops just draw or cull, so sprites and particles
    // stay as this frame leaves them.
    scene.Frame(kHeadlessFrameTime);
}

void DrawWith(benchmark::State& state, RendererKind kind) {
    // Must precede the video init, which is when SDL reads the variable; the 1 replaces a value
    // already set.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no offscreen video");
        return;
    }
    {
        // The inner block destroys the scene, with the device it took over, and then the window
        // before the video subsystem is shut down below.
        WindowSettings ws;
        ws.hidden = true;
        Window window(ws);
        auto dev = std::make_unique<SdlRenderDevice>(window, kind);
        if (!dev->ok()) {
            state.SkipWithError("no renderer");
        } else {
            // Copied now, because dev is null once it has been moved into the Renderer.
            std::string name = dev->rendererName();
            Scene scene;
            Renderer* r = scene.AddSystem<Renderer>(scene, std::move(dev));
            Populate(scene);
            // An untimed draw, so that first-use work stays out of the figures.
            r->Draw();
            for (auto _ : state) r->Draw();
            state.SetLabel(name + ", " + std::to_string(r->stats().drawables) + " drawables, " +
                           std::to_string(r->stats().drawCalls) + " calls");
            state.counters["triangles"] = double(r->stats().triangles);
        }
    }
    // Pairs with the successful init above, and is reached without a renderer too.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BM_DrawFrameSoftware(benchmark::State& state) {
    DrawWith(state, RendererKind::Software);
}
void BM_DrawFrameDefault(benchmark::State& state) {
    DrawWith(state, RendererKind::Default);
}

void BM_VisibilityPass(benchmark::State& state) {
    Scene scene;
    Renderer* r = scene.AddSystem<Renderer>(scene, std::make_unique<NullRenderDevice>(1280, 720));
    Populate(scene);
    for (auto _ : state) r->UpdateVisibility();
}

// Needs no SDL video or window, and has no untimed draw first as DrawWith does.
void BM_DrawFrameNullDevice(benchmark::State& state) {
    Scene scene;
    Renderer* r = scene.AddSystem<Renderer>(scene, std::make_unique<NullRenderDevice>(1280, 720));
    Populate(scene);
    for (auto _ : state) r->Draw();
}

void BM_PaintAtlas(benchmark::State& state) {
    // Building and destroying the atlas both fall inside the timed loop.
    for (auto _ : state) {
        SpriteAtlas atlas;
        benchmark::DoNotOptimize(atlas.pages().data());
    }
}

}  // namespace

// With no fixed iteration count, the library may call a function several times, repeating its
// untimed setup.
BENCHMARK(BM_DrawFrameSoftware)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrameDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisibilityPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawFrameNullDevice)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintAtlas)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
