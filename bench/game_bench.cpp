// The game controller's costs: one generation batch, the start-up that fills the
// pools, and the heaviest frame a player can reach (stage 1-14 with every batch
// alive) interleaved with a bare Box2D copy of that frame's world (same bodies,
// shapes, velocities), at the game's frames of 1/121 s. Also counts heap
// allocations in those frames (the goal is none).
//
// Goals: a batch <= 0.3 ms, start-up <= 100 ms, the heaviest frame's median <= 2x
// the bare step and its 99th percentile <= 0.8 ms.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"
#include "game/templates/GameScene.h"

#include "bench/CountingAllocator.h"
#include "bench/RawBox2DCopy.h"
#include "bench/StageSetups.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::CopiedLayers;
using bench::CopyWorld;
using bench::MakeGameScene;
using emberstep::GameManager;

// The last story stage of chapter 1: every rule kind at its densest.
emberstep::Stages* HardStage(ember::Scene& scene) {
    emberstep::Stages* s = emberstep::FindChapterStage(scene, 1, 14);
    if (!s) std::abort();
    return s;
}

void ReportPercentiles(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

// ---- one generation batch ----

void BM_StageGenerateBatch(benchmark::State& state) {
    auto scene = MakeGameScene();
    GameManager* gm = GameManager::instance;
    gm->GameSeedSet(*HardStage(*scene));
    std::vector<double> us;
    us.reserve(1 << 16);
    long allocations = 0;
    for (auto _ : state) {
        // Every batch starts from a fresh stage so that the pools never run dry.
        state.PauseTiming();
        gm->DisableEnabledObjects();
        gm->mapCursor->transform()->SetPosition(ember::Vec3{0, 5, 0});
        // A physics step between batches, as in play, empties Box2D's buffer of moved proxies.
        scene->Frame(0.02f);
        state.ResumeTiming();
        const long before = gAllocations.load(std::memory_order_relaxed);
        const auto t0 = Clock::now();
        gm->StageGenerate();
        const auto t1 = Clock::now();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    ReportPercentiles(state, us);
    state.counters["objects"] = double(gm->enabledObjects.size());
    state.counters["allocs_per_batch"] = us.empty() ? 0 : double(allocations) / double(us.size());
}
BENCHMARK(BM_StageGenerateBatch)->Unit(benchmark::kMicrosecond);

// ---- start-up: the game scene with its filled pools (SetPool is most of it) ----

void BM_GameSceneStartUp(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = bench::MakeHeadlessScene();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        scene->LoadSceneNow(0);
        const auto t1 = Clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
}
BENCHMARK(BM_GameSceneStartUp)->Unit(benchmark::kMillisecond)->Iterations(10);

// ---- the heaviest reachable frame beside a bare Box2D copy of its world ----

// Stage 1-14 with every batch alive and the hero on top, after the start-up work
// and the first rush of drops have settled.
struct HeaviestStage {
    std::unique_ptr<ember::Scene> scene;
    GameManager* gm = nullptr;
    explicit HeaviestStage(int warmUpFrames = 1210) {
        scene = MakeGameScene();
        gm = GameManager::instance;
        gm->GameSeedSet(*HardStage(*scene));
        gm->GameStart();
        bench::GenerateEveryBatch(*gm, [this] { scene->Frame(ember::kHeadlessFrameTime); });
        bench::KeepHeroInPlay(*gm);
        for (int i = 0; i < warmUpFrames; ++i) scene->Frame(ember::kHeadlessFrameTime);
    }
};

// Frames of 1/121 s, as the game runs, interleaved one by one: a game frame, then the
// copy advanced by the same frame time (a 0.02 s step whenever its accumulator holds
// one, as the scene steps). Reported: the game frame over all frames and over those
// holding a physics step, the copy's step alone, and Box2D's own clock of the game
// world's step (the copy drifts from the game: nothing steers its bodies).
void BM_HeaviestFrameBesideRawBox2D(benchmark::State& state) {
    HeaviestStage stage;
    auto* physics = stage.scene->GetSystem<ember::PhysicsWorld>();
    bench::RawCopy raw(*physics, stage.scene->time.fixedDeltaTime);
    std::vector<double> game, gameWithStep, rawStep, box2dInGame, box2dToi;
    box2dToi.reserve(1 << 16);
    box2dInGame.reserve(1 << 16);
    game.reserve(1 << 16);
    gameWithStep.reserve(1 << 16);
    rawStep.reserve(1 << 16);
    for (auto _ : state) {
        const long before = physics->stepCount();
        const auto t0 = Clock::now();
        stage.scene->Frame(ember::kHeadlessFrameTime);
        const auto t1 = Clock::now();
        const double us = bench::Microseconds(t0, t1);
        game.push_back(us);
        if (physics->stepCount() != before) {
            gameWithStep.push_back(us);
            // Box2D's own clock of the game world's last step.
            box2dInGame.push_back(1000.0 * double(physics->box2d().GetProfile().step));
            // Of which continuous collision (most of it on this stage).
            box2dToi.push_back(1000.0 * double(physics->box2d().GetProfile().solveTOI));
        }
        raw.Advance(ember::kHeadlessFrameTime, rawStep);
    }
    const bench::Spread g = bench::SpreadOf(game), gs = bench::SpreadOf(gameWithStep),
                        r = bench::SpreadOf(rawStep), b = bench::SpreadOf(box2dInGame);
    bench::RequireHeroInPlay(*stage.gm);
    state.counters["frame_median_us"] = g.median;
    state.counters["frame_p99_us"] = g.p99;
    state.counters["stepframe_median_us"] = gs.median;
    state.counters["stepframe_p99_us"] = gs.p99;
    state.counters["raw_step_median_us"] = r.median;
    state.counters["raw_step_p99_us"] = r.p99;
    state.counters["box2d_in_game_median_us"] = b.median;
    state.counters["box2d_in_game_p99_us"] = b.p99;
    state.counters["box2d_toi_in_game_median_us"] = bench::SpreadOf(box2dToi).median;
    state.counters["frame_over_raw"] = r.median > 0 ? g.median / r.median : 0;
    state.counters["bodies"] = double(physics->bodyCount());
    state.counters["raw_contacts"] = double(raw.world().GetContactCount());
    state.counters["game_contacts"] = double(physics->box2d().GetContactCount());
    state.counters["active"] = double(stage.gm->enabledObjects.size());
}
BENCHMARK(BM_HeaviestFrameBesideRawBox2D)->Unit(benchmark::kMicrosecond)->Iterations(12100);

// Frames at the game's rate on the heaviest stage, and their heap allocations.
void BM_HeaviestFrameAllocations(benchmark::State& state) {
    HeaviestStage stage;
    long frames = 0;
    long allocations = 0;
    std::vector<double> us;
    us.reserve(1 << 16);
    for (auto _ : state) {
        const long before = gAllocations.load(std::memory_order_relaxed);
        const auto t0 = Clock::now();
        stage.scene->Frame(ember::kHeadlessFrameTime);
        const auto t1 = Clock::now();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        ++frames;
    }
    bench::RequireHeroInPlay(*stage.gm);
    ReportPercentiles(state, us);
    state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0;
}
BENCHMARK(BM_HeaviestFrameAllocations)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
