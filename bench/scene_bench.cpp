// The scene core's costs that must follow what is alive, not what exists:
//  - a frame of the crowded stage with N vs N + 1000 parked (inactive) pooled
//    objects, interleaved so drift hits both alike (goal: within noise);
//  - ending a run with about 900 objects handed out, as a scene clear and as the
//    return of every object to its pool (goal: <= 1 ms);
//  - heap allocations over 10,000 played frames after warm-up (goal: none), and
//    those of the frame the hero dies in.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemies/SpiritEnemy.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "game/templates/GameScene.h"
#include "game/world/Block.h"
#include "game/world/Box.h"
#include "game/world/Bullet.h"
#include "game/world/DropItems.h"
#include "game/world/FollowingCamera.h"
#include "game/world/Gear.h"
#include "game/world/Rock.h"
#include "game/world/Spike.h"

#include "app/Application.h"
#include "app/CommandLine.h"
#include "bench/ClimbReplay.h"
#include "bench/CountingAllocator.h"
#include "bench/RawBox2DCopy.h"

namespace {

using Clock = std::chrono::steady_clock;
using emberstep::GameManager;

double Micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

void Percentiles(benchmark::State& state, std::vector<double>& us, const char* prefix) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters[std::string(prefix) + "median_us"] = us[us.size() / 2];
    state.counters[std::string(prefix) + "p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

// Hands out what the pools hold, on a grid above the stage, up to `limit` objects.
int FillStage(GameManager& gm, int limit) {
    int n = 0;
    auto spot = [&n] {
        const int i = n++;
        return ember::Vec2{float(i % 40) * 3.0f - 60, 10 + float(i / 40) * 3.0f};
    };
    while (n < limit && gm.BlockPool.Count() > 0) gm.SpawnBlock(spot(), 0, 1)->SetBlock(float(n % 3 == 0));
    while (n < limit && gm.SpikePool.Count() > 0) gm.SpawnSpike(spot(), 0, 1);
    while (n < limit && gm.GearPool.Count() > 0) gm.SpawnGear(spot(), 0, 1)->SetGear({3, 0}, 3, 45, 2);
    while (n < limit && gm.BoxPool.Count() > 0) gm.SpawnBox(spot())->SetBox();
    while (n < limit && gm.RockPool.Count() > 0) gm.SpawnRock(spot())->SetRock();
    while (n < limit && gm.ItemPool.Count() > 0) gm.SpawnItem(spot())->SetItem(emberstep::ItemType::Gem);
    while (n < limit && gm.SpiritPool.Count() > 0) gm.SpawnSpirit(spot())->SetEnemy(1);
    while (n < limit && gm.BulletPool.Count() > 0)
        gm.SpawnBullet(spot())->SetFire(0.3f, 0, 1e6f, true, nullptr, 0, nullptr);
    return n;
}

// A played stage: the last story stage of chapter 1, three batches in.
// The game keeps its controller and camera in globals; each stage puts its own
// back before it plays a frame, so two stages can take turns.
struct PlayedStage {
    std::unique_ptr<ember::Scene> scene;
    GameManager* gm = nullptr;
    emberstep::FollowingCamera* camera = nullptr;
    void Frame() {
        GameManager::instance = gm;
        emberstep::FollowingCamera::instance = camera;
        scene->Frame(ember::kHeadlessFrameTime);
    }
    explicit PlayedStage(int parked) {
        scene = bench::MakeGameScene();
        gm = GameManager::instance;
        emberstep::Stages* stage = emberstep::FindChapterStage(*scene, 1, 14);
        if (!stage) std::abort();
        gm->GameSeedSet(*stage);
        gm->GameStart();
        // Parked objects as a pool keeps them, switched off before they ever touch
        // the world, so both scenes play the same game.
        for (int i = 0; i < parked; ++i) {
            ember::GameObject* g = scene->CreateObject("Parked");
            g->SetActive(false);
            g->AddComponent<ember::SpriteRenderer>();
            g->AddComponent<ember::Rigidbody2D>()->SetBodyType(ember::RigidbodyType2D::Kinematic);
            g->AddComponent<ember::BoxCollider2D>()->SetSize({1, 1});
            g->AddComponent<emberstep::Gear>();
        }
        camera = emberstep::FollowingCamera::instance;
        for (int i = 0; i < 3; ++i) {
            gm->playerObject->transform()->SetPosition(ember::Vec3{0, gm->nextLevelHeightCache + 1, 0});
            Frame();
        }
        for (int i = 0; i < 240; ++i) Frame();
    }
};

// The same played stage with and without 1000 more parked objects, frame by frame in turn.
void BM_FrameWithParkedObjects(benchmark::State& state) {
    PlayedStage base(0), parked(1000);
    std::vector<double> a, b;
    a.reserve(1 << 16);
    b.reserve(1 << 16);
    for (auto _ : state) {
        GameManager::instance = base.gm;
        emberstep::FollowingCamera::instance = base.camera;
        auto t0 = Clock::now();
        base.scene->Frame(ember::kHeadlessFrameTime);
        auto t1 = Clock::now();
        GameManager::instance = parked.gm;
        emberstep::FollowingCamera::instance = parked.camera;
        auto t2 = Clock::now();
        parked.scene->Frame(ember::kHeadlessFrameTime);
        auto t3 = Clock::now();
        a.push_back(Micros(t0, t1));
        b.push_back(Micros(t2, t3));
    }
    Percentiles(state, a, "N_");
    Percentiles(state, b, "N+1000_");
    state.counters["objects_N"] = double(base.scene->objects().size());
    state.counters["objects_N+1000"] = double(parked.scene->objects().size());
    // The same game in both: only the parked objects differ.
    state.counters["active_N"] = double(base.gm->enabledObjects.size());
    state.counters["active_N+1000"] = double(parked.gm->enabledObjects.size());
}
BENCHMARK(BM_FrameWithParkedObjects)->Unit(benchmark::kMicrosecond)->Iterations(20000);

// Ending a run with ~900 objects handed out: the whole scene cleared, and (the
// game's own way back to the menu) every handed-out object returned to its pool.
void BM_RunTeardown(benchmark::State& state) {
    std::vector<double> clearUs, poolUs;
    int handedOut = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = bench::MakeGameScene();
        GameManager* gm = GameManager::instance;
        gm->GameSeedSet(*emberstep::FindChapterStage(*scene, 1, 14));
        gm->GameStart();
        handedOut = FillStage(*gm, 900);
        for (int i = 0; i < 30; ++i) scene->Frame(ember::kHeadlessFrameTime);
        state.ResumeTiming();
        auto t0 = Clock::now();
        gm->DisableEnabledObjects();
        auto t1 = Clock::now();
        state.PauseTiming();
        FillStage(*gm, 900);
        for (int i = 0; i < 30; ++i) scene->Frame(ember::kHeadlessFrameTime);
        state.ResumeTiming();
        auto t2 = Clock::now();
        scene->Clear();
        auto t3 = Clock::now();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
        poolUs.push_back(Micros(t0, t1));
        clearUs.push_back(Micros(t2, t3));
    }
    Percentiles(state, poolUs, "poolReturn_");
    Percentiles(state, clearUs, "clear_");
    state.counters["handedOut"] = handedOut;
}
BENCHMARK(BM_RunTeardown)->Unit(benchmark::kMillisecond)->Iterations(15);

// What a plain object of play carries: a per-frame hook, a repeating call and a routine.
struct Busy : ember::Component {
    int ticks = 0;
    Busy() { Bind("Tick", &Busy::Tick); }
    void Start() override {
        InvokeRepeating("Tick", 0.1f, 0.1f);
        StartRoutine(Wait());
    }
    void Update() override { ++ticks; }
    void Tick() { ++ticks; }
    ember::Routine Wait() {
        for (;;) co_await ember::WaitSeconds{0.05f};
    }
};

// 900 objects (each with a child, a sprite, a body, a collider and the hooks above)
// torn down at once: the scene cleared, or every object destroyed in one frame.
void BM_TeardownOf900Objects(benchmark::State& state) {
    const bool clear = state.range(0) == 0;
    std::vector<double> us;
    for (auto _ : state) {
        state.PauseTiming();
        ember::Log::SetQuiet(true);
        auto scene = std::make_unique<ember::Scene>();
        scene->AddSystem<ember::PhysicsWorld>();
        scene->AddSystem<ember::Renderer>(*scene);
        std::vector<ember::GameObject*> made;
        for (int i = 0; i < 900; ++i) {
            ember::GameObject* g = scene->CreateObject("Busy");
            g->transform()->SetPosition(ember::Vec3{float(i % 30), float(i / 30), 0});
            g->AddComponent<ember::SpriteRenderer>();
            g->AddComponent<ember::Rigidbody2D>();
            g->AddComponent<ember::BoxCollider2D>()->SetSize({0.5f, 0.5f});
            g->AddComponent<Busy>();
            scene->CreateObject("Part", g->transform())->AddComponent<ember::SpriteRenderer>();
            made.push_back(g);
        }
        for (int i = 0; i < 30; ++i) scene->Frame(ember::kHeadlessFrameTime);
        state.ResumeTiming();
        auto t0 = Clock::now();
        if (clear) {
            scene->Clear();
        } else {
            for (ember::GameObject* g : made) scene->Destroy(g);
            scene->Frame(ember::kHeadlessFrameTime);
        }
        auto t1 = Clock::now();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
        us.push_back(Micros(t0, t1));
    }
    Percentiles(state, us, "");
}
// 0: the scene cleared; 1: every object destroyed in one frame (the frame included).
BENCHMARK(BM_TeardownOf900Objects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(15);

// A headless application playing `climb` from its start, as `emberstep --headless
// --replay` does (start-up is not a played frame).
std::unique_ptr<emberstep_app::Application> StartReplay(const ember::Replay& climb) {
    emberstep_app::AppOptions o;
    o.headless = true;
    o.frameTime = climb.frameTime;
    auto app = std::make_unique<emberstep_app::Application>(o);
    std::string error;
    if (!app->Init(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    ember::Log::SetQuiet(true);
    app->scene().random.Seed(climb.seed);
    app->scene().LoadSceneNow(0);
    if (!emberstep::StartStageFromCommandLine(app->scene(), climb.stage, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    return app;
}

// Bot climbs of stages with enemies and elites on them, played back to back.
const std::vector<ember::Replay>& PlayedClimbs() {
    static const std::vector<ember::Replay> climbs = [] {
        std::vector<ember::Replay> all;
        all.push_back(bench::RecordClimb("story:8", 3, climb::Controls::Touch));
        all.push_back(bench::RecordClimb("story:6", 2, climb::Controls::Pad));
        all.push_back(bench::RecordClimb("story:4", 1, climb::Controls::Keys));
        all.push_back(bench::RecordClimb("story:3", 2, climb::Controls::Keys));
        all.push_back(bench::RecordClimb("story:2", 1, climb::Controls::Keys));
        return all;
    }();
    return climbs;
}

// Counts the heap allocations of played frames: the hero alive and climbing, up to
// his touch of the goal (which begins the clear sequence). Fails loudly if he dies
// or a climb ends before it is played to the goal.
struct PlayedFrames {
    long frames = 0;
    long allocations = 0;
    long framesWithAllocations = 0;
    bool traced =
        false;  // with EMBERSTEP_BENCH_ALLOC_TRACE set, measured frames print each allocation's stack

    // Plays `climb` on a fresh application, measuring `limit` frames at most after
    // the first `warmUp` of the run.
    void Play(const ember::Replay& climb, long warmUp, long limit) {
        auto app = StartReplay(climb);
        GameManager* gm = GameManager::instance;
        bool goalShown = false;
        long played = 0;
        for (const ember::InputFrame& f : climb.frames) {
            if (limit <= 0) return;
            const bool measured = played >= warmUp;
            const long before = gAllocations.load(std::memory_order_relaxed);
            counting_allocator::TraceAllocations(traced && measured &&
                                                 std::getenv("EMBERSTEP_BENCH_ALLOC_TRACE"));
            app->RunFrame(f);
            counting_allocator::TraceAllocations(false);
            const long n = gAllocations.load(std::memory_order_relaxed) - before;
            ++played;
            if (gm->clearSoul->activeInHierarchy()) {
                goalShown = true;
            } else if (goalShown) {
                return;  // touched: the climb is over, and this frame began the clear
            }
            if (!gm->playerObject->activeInHierarchy() || gm->player->Health <= 0 || gm->GameOverShown()) {
                std::fprintf(stderr, "the hero died at frame %ld of the climb of %s\n", played,
                             climb.stage.c_str());
                std::abort();
            }
            if (!measured) continue;
            ++frames;
            --limit;
            allocations += n;
            framesWithAllocations += n > 0;
        }
        std::fprintf(stderr, "the climb of %s ended before its goal\n", climb.stage.c_str());
        std::abort();
    }
};

// Heap allocations of 10,000 played frames after a warm-up: bot climbs replayed on
// fresh applications, one after another, each after its first second of play (the
// stage's start), and after one whole climb played first. With
// EMBERSTEP_BENCH_ALLOC_TRACE set, each measured allocation prints its call stack.
void BM_PlayedFrameAllocations(benchmark::State& state) {
    constexpr long kFrames = 10000;
    constexpr long kStartFrames = 121;
    const std::vector<ember::Replay>& climbs = PlayedClimbs();
    PlayedFrames measured;
    for (auto _ : state) {
        PlayedFrames warm;
        warm.Play(climbs.back(), 0, 1L << 30);
        measured = PlayedFrames{};
        measured.traced = true;
        for (const ember::Replay& climb : climbs) {
            if (measured.frames >= kFrames) break;
            measured.Play(climb, kStartFrames, kFrames - measured.frames);
        }
        if (measured.frames < kFrames) {
            std::fprintf(stderr, "the climbs hold only %ld played frames\n", measured.frames);
            std::abort();
        }
    }
    state.counters["frames"] = double(measured.frames);
    state.counters["allocations"] = double(measured.allocations);
    state.counters["framesWithAllocations"] = double(measured.framesWithAllocations);
}
BENCHMARK(BM_PlayedFrameAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);

// The frame in which the hero dies (stage 1-14, carried to the top and left
// standing), counted after a warm-up in which the same death already happened once.
void BM_DeathFrameAllocations(benchmark::State& state) {
    long allocations = 0;
    auto deathFrame = [] {
        PlayedStage stage(0);
        GameManager* gm = stage.gm;
        for (int i = 0; i < 20000; ++i) {
            const long before = gAllocations.load(std::memory_order_relaxed);
            counting_allocator::TraceAllocations(std::getenv("EMBERSTEP_BENCH_ALLOC_TRACE") &&
                                                 std::getenv("EMBERSTEP_BENCH_DEATH_TRACE"));
            stage.Frame();
            counting_allocator::TraceAllocations(false);
            if (!gm->playerObject->activeInHierarchy())
                return gAllocations.load(std::memory_order_relaxed) - before;
        }
        std::fprintf(stderr, "the hero never died on stage 1-14\n");
        std::abort();
    };
    for (auto _ : state) {
        state.counters["firstDeath"] = double(deathFrame());
        allocations = deathFrame();
    }
    state.counters["allocations"] = double(allocations);
}
BENCHMARK(BM_DeathFrameAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
