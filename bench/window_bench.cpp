// The game in a real window, as a player's machine without a graphics card runs it:
// whole application frames (input, the scene frame, drawing, presenting) of the
// bot's climb of stage 1-1 and of the heaviest stage a player reaches, at
// 1280x720. Needs a display: run it under xvfb-run. The renderer is SDL's choice
// (OpenGL, which is llvmpipe on a machine without a card; LP_NUM_THREADS=0 keeps
// its rasteriser on the calling core), or SDL's own software renderer with
// SDL_RENDER_DRIVER=software. Pacing is off, so a frame costs what it costs.
//
// Goal: 121 frames a second on one core (a frame <= 8.26 ms).
//
// EMBERSTEP_BENCH_SHOTS=DIR saves each benchmark's last frame there as a PNG, so the
// picture that was timed can be looked at.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <sys/prctl.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderDevice.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"

#include "bench/ClimbReplay.h"
#include "bench/StageSetups.h"

namespace {

using bench::Clock;
using emberstep_app::Application;
using emberstep_app::AppOptions;

// A settings folder of the benchmark's own, so a windowed run leaves the player's alone.
struct OwnSettingsFolder {
    std::string path;
    OwnSettingsFolder() {
        char tmpl[] = "/tmp/emberstep-window-bench-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        path = tmpl;
        setenv("EMBERSTEP_HOME", path.c_str(), 1);
    }
    // Made by mkdtemp above, with nothing in it but what this run wrote.
    ~OwnSettingsFolder() { std::filesystem::remove_all(path); }
};

std::unique_ptr<Application> StartWindowedApp(const std::string& stage, uint64_t seed, float frameTime,
                                              std::string& error) {
    AppOptions o;
    o.frameTime = frameTime;
    auto app = std::make_unique<Application>(o);
    if (!app->Init(error)) return nullptr;
    ember::Log::SetQuiet(true);
    app->scene().random.Seed(seed);
    app->scene().LoadSceneNow(0);
    if (!emberstep::StartStageFromCommandLine(app->scene(), stage, error)) return nullptr;
    return app;
}

// The calling thread's own processor time: on a loaded machine the wall clock also
// counts the time other programs held the core. With LP_NUM_THREADS=0 the software
// rasteriser runs on this thread, so this is the frame's cost on an idle core (less
// the display server's copy of the picture).
double ThreadMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// One frame without the loop's pacing (the game holds 121 a second by sleeping).
void UnpacedFrame(Application& app, const ember::InputFrame& f) {
    app.scene().time.targetFrameRate = 1000000;
    app.RunFrame(f);
}

void Report(benchmark::State& state, Application& app, std::vector<double>& us, std::vector<double>& cpu) {
    const bench::Spread c = bench::SpreadOf(cpu);
    state.counters["cpu_median_us"] = c.median;
    state.counters["cpu_p99_us"] = c.p99;
    // The cheapest tenth: the frame's cost with the least interference, steadier than
    // the median for comparing two builds on a busy machine.
    state.counters["cpu_p10_us"] = cpu.empty() ? 0 : cpu[cpu.size() / 10];
    const bench::Spread s = bench::SpreadOf(us);
    state.counters["median_us"] = s.median;
    state.counters["p99_us"] = s.p99;
    state.counters["mean_us"] = s.mean;
    state.counters["fps_median"] = s.median > 0 ? 1e6 / s.median : 0;
    state.counters["fps_mean"] = s.mean > 0 ? 1e6 / s.mean : 0;
    // The last frame's work for the rasteriser: each triangle is a setup it pays.
    state.counters["triangles"] = app.renderer().stats().triangles;
    state.counters["draw_calls"] = app.renderer().stats().drawCalls;
    auto* sdl = dynamic_cast<ember::SdlRenderDevice*>(&app.renderer().device());
    state.SetLabel((sdl ? sdl->rendererName() : std::string("?")) + " " +
                   std::to_string(app.renderer().device().width()) + "x" +
                   std::to_string(app.renderer().device().height()));
}

// Draws the state the last frame left once more and saves it, when a folder is asked for.
void SaveShot(Application& app, const char* name) {
    const char* dir = std::getenv("EMBERSTEP_BENCH_SHOTS");
    if (!dir || !*dir) return;
    const std::string path = std::string(dir) + "/" + name + ".png";
    std::string error;
    if (!app.Screenshot(path, error)) std::fprintf(stderr, "%s\n", error.c_str());
}

void BM_WindowClimb(benchmark::State& state) {
    prctl(PR_SET_TIMERSLACK, 1UL);
    OwnSettingsFolder folder;
    const ember::Replay& climb = bench::Climb();
    std::vector<double> us, cpu;
    us.reserve(climb.frames.size() * 2);
    cpu.reserve(climb.frames.size() * 2);
    std::unique_ptr<Application> app;
    for (auto _ : state) {
        state.PauseTiming();
        std::string error;
        app = StartWindowedApp(climb.stage, climb.seed, climb.frameTime, error);
        if (!app) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.ResumeTiming();
        for (const ember::InputFrame& f : climb.frames) {
            const double c0 = ThreadMicroseconds();
            const auto t0 = Clock::now();
            UnpacedFrame(*app, f);
            us.push_back(bench::Microseconds(t0, Clock::now()));
            cpu.push_back(ThreadMicroseconds() - c0);
        }
        state.PauseTiming();
        Report(state, *app, us, cpu);
        SaveShot(*app, "climb");
        app.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = double(climb.frames.size());
}
BENCHMARK(BM_WindowClimb)->Unit(benchmark::kMillisecond)->Iterations(1);

// A stage with every batch of its map alive, the hero in play and idle: the most a
// player of that stage sees at once. `shot` names its saved frame.
void FullStage(benchmark::State& state, const char* stage, const char* shot) {
    prctl(PR_SET_TIMERSLACK, 1UL);
    OwnSettingsFolder folder;
    std::string error;
    auto app = StartWindowedApp(stage, 1, ember::kHeadlessFrameTime, error);
    if (!app) {
        state.SkipWithError(error.c_str());
        return;
    }
    ember::InputFrame idle;
    bench::GenerateEveryBatch(*emberstep::GameManager::instance, [&] { UnpacedFrame(*app, idle); });
    bench::KeepHeroInPlay(*emberstep::GameManager::instance);
    for (int i = 0; i < 242; ++i) UnpacedFrame(*app, idle);
    std::vector<double> us, cpu;
    us.reserve(1 << 12);
    cpu.reserve(1 << 12);
    for (auto _ : state) {
        const double c0 = ThreadMicroseconds();
        const auto t0 = Clock::now();
        UnpacedFrame(*app, idle);
        us.push_back(bench::Microseconds(t0, Clock::now()));
        cpu.push_back(ThreadMicroseconds() - c0);
    }
    bench::RequireHeroInPlay(*emberstep::GameManager::instance);
    Report(state, *app, us, cpu);
    SaveShot(*app, shot);
}

// Stage 1-14 (the sky's clouds over the most blocks and enemies of the story).
void BM_WindowHeaviestStage(benchmark::State& state) {
    FullStage(state, "story:14", "heaviest_stage");
}
BENCHMARK(BM_WindowHeaviestStage)->Unit(benchmark::kMicrosecond)->Iterations(1210);

// Stage 1-9, the last and fullest of the tower's: its columns stand over the whole view.
void BM_WindowTowerStage(benchmark::State& state) {
    FullStage(state, "story:9", "tower_stage");
}
BENCHMARK(BM_WindowTowerStage)->Unit(benchmark::kMicrosecond)->Iterations(1210);

}  // namespace

BENCHMARK_MAIN();
