// The game as the program runs it headless: whole frames of the application (input,
// the interface's pointer feed, the scene frame, drawing into the null device),
// on the heaviest stage a player reaches, and a recorded bot climb of stage 1-1
// replayed frame by frame and timed as a multiple of real time.
//
// Goals: a replay runs >= 500x real time (<= 16.5 us a frame on average).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/input/Replay.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"

#include "bench/ClimbReplay.h"
#include "bench/StageSetups.h"

namespace {

using bench::Clock;
using emberstep_app::Application;
using emberstep_app::AppOptions;

// A headless application with `stage` started, as `emberstep --headless --stage` does.
std::unique_ptr<Application> StartApp(const std::string& stage, uint64_t seed, float frameTime) {
    AppOptions o;
    o.headless = true;
    o.frameTime = frameTime;
    auto app = std::make_unique<Application>(o);
    std::string error;
    if (!app->Init(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    ember::Log::SetQuiet(true);
    app->scene().random.Seed(seed);
    app->scene().LoadSceneNow(0);
    if (!emberstep::StartStageFromCommandLine(app->scene(), stage, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    return app;
}

void BM_AppHeadlessFrameHeaviestStage(benchmark::State& state) {
    auto app = StartApp("story:14", 1, ember::kHeadlessFrameTime);
    ember::InputFrame idle;
    emberstep::GameManager* gm = emberstep::GameManager::instance;
    bench::GenerateEveryBatch(*gm, [&] { app->RunFrame(idle); });
    bench::KeepHeroInPlay(*gm);
    for (int i = 0; i < 1210; ++i) app->RunFrame(idle);
    std::vector<double> us;
    us.reserve(1 << 16);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        app->RunFrame(idle);
        const auto t1 = Clock::now();
        us.push_back(bench::Microseconds(t0, t1));
    }
    bench::RequireHeroInPlay(*gm);
    const bench::Spread s = bench::SpreadOf(us);
    state.counters["median_us"] = s.median;
    state.counters["p99_us"] = s.p99;
    state.counters["mean_us"] = s.mean;
}
BENCHMARK(BM_AppHeadlessFrameHeaviestStage)->Unit(benchmark::kMicrosecond)->Iterations(6050);

// One whole replay per iteration, from its first frame (start-up not counted).
void BM_ClimbReplay(benchmark::State& state) {
    const ember::Replay& climb = bench::Climb();
    std::vector<double> perFrame;
    perFrame.reserve(climb.frames.size() * 4);
    double wall = 0, played = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto app = StartApp(climb.stage, climb.seed, climb.frameTime);
        state.ResumeTiming();
        const auto start = Clock::now();
        for (const ember::InputFrame& f : climb.frames) {
            const auto t0 = Clock::now();
            app->RunFrame(f);
            const auto t1 = Clock::now();
            perFrame.push_back(bench::Microseconds(t0, t1));
            played += f.dt > 0 ? f.dt : climb.frameTime;
        }
        wall += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
    const bench::Spread s = bench::SpreadOf(perFrame);
    state.counters["frames"] = double(climb.frames.size());
    state.counters["x_real_time"] = wall > 0 ? played / wall : 0;
    state.counters["mean_us"] = s.mean;
    state.counters["median_us"] = s.median;
    state.counters["p99_us"] = s.p99;
}
BENCHMARK(BM_ClimbReplay)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
