// One scene frame with 1000 active objects, each with a repeating scheduled call
// and two routines (one waits game seconds, one every frame), and no game rules.
// Reports the heap allocations of a steady frame (the goal is none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"

#include "bench/CountingAllocator.h"

namespace {

// What each object runs: scheduled calls, routines, or both.
enum Load { kBoth = 0, kCallsOnly = 1, kRoutinesOnly = 2 };

struct Ticker : ember::Component {
    int load = kBoth;
    int ticks = 0, steps = 0, frames = 0;
    float x = 0;
    explicit Ticker(int l) : load(l) { Bind("Tick", &Ticker::Tick); }
    void Start() override {
        if (load != kRoutinesOnly) InvokeRepeating("Tick", 0.01f, 0.05f);
        if (load != kCallsOnly) {
            StartRoutine(Stepper());
            StartRoutine(EveryFrame());
        }
    }
    void Update() override { x += time().deltaTime; }
    void Tick() { ++ticks; }
    ember::Routine Stepper() {
        for (;;) {
            co_await ember::WaitSeconds{0.01f};
            ++steps;
        }
    }
    ember::Routine EveryFrame() {
        for (;;) {
            co_await ember::NextFrame{};
            ++frames;
        }
    }
};

struct World {
    ember::Scene scene;
    ember::Input* input;
    ember::InputFrame frame;
    explicit World(int load) {
        input = scene.AddSystem<ember::Input>();
        frame.events.reserve(16);
        for (int i = 0; i < 1000; ++i) scene.CreateObject("Ticker")->AddComponent<Ticker>(load);
        // Warm up: Starts, first calls, every buffer at its working size.
        for (int i = 0; i < 240; ++i) Step();
    }
    void Step() {
        input->Apply(frame);
        scene.Frame(ember::kHeadlessFrameTime);
    }
};

void BM_Frame1000Objects(benchmark::State& state) {
    World w(int(state.range(0)));
    long allocations = 0, frames = 0;
    for (auto _ : state) {
        long before = gAllocations.load(std::memory_order_relaxed);
        w.Step();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(double(allocations) / double(frames));
    state.counters["objects"] = 1000;
}
// 0: calls and routines (the figure that matters), 1: calls only, 2: routines only.
BENCHMARK(BM_Frame1000Objects)
    ->Arg(kBoth)
    ->Arg(kCallsOnly)
    ->Arg(kRoutinesOnly)
    ->Unit(benchmark::kMicrosecond);

// The whole headless application frame on the main menu: input, UI pointers,
// physics, tweens, particles, the mixer and the renderer's visibility pass.
void BM_HeadlessAppFrame(benchmark::State& state) {
    emberstep_app::AppOptions o;
    o.headless = true;
    emberstep_app::Application app(o);
    std::string error;
    if (!app.Init(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    app.scene().LoadSceneNow(0);
    ember::InputFrame frame;
    frame.events.reserve(16);
    for (int i = 0; i < 600; ++i) app.RunFrame(frame);
    long allocations = 0, frames = 0;
    for (auto _ : state) {
        long before = gAllocations.load(std::memory_order_relaxed);
        app.RunFrame(frame);
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(double(allocations) / double(frames));
}
BENCHMARK(BM_HeadlessAppFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
