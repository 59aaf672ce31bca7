// The game controller's costs: one generation batch, the start-up that fills the
// pools, and a steady frame of a stage with every pooled object in play next to a
// bare Box2D step over the same bodies. Also counts heap allocations in a steady
// frame (the goal is none).
//
// Goals: a batch <= 0.3 ms, start-up <= 100 ms, a frame <= 2x the bare step and
// <= 0.8 ms at the 99th percentile.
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
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "game/enemies/AlienEnemy.h"
#include "game/enemies/ChaserEnemy.h"
#include "game/enemies/CloudEnemy.h"
#include "game/enemies/SparkEnemy.h"
#include "game/enemies/SpiralEnemy.h"
#include "game/enemies/SpiritEnemy.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"
#include "game/templates/GameScene.h"
#include "game/world/Block.h"
#include "game/world/Box.h"
#include "game/world/Bullet.h"
#include "game/world/DropItems.h"
#include "game/world/Gear.h"
#include "game/world/Rock.h"
#include "game/world/Spike.h"

#include "bench/CountingAllocator.h"

namespace {

using Clock = std::chrono::steady_clock;
using emberstep::GameManager;

// The game scene as the application builds it, headless.
std::unique_ptr<ember::Scene> MakeGameScene() {
    ember::Log::SetQuiet(true);
    auto scene = std::make_unique<ember::Scene>();
    scene->AddSystem<ember::PhysicsWorld>();
    scene->AddSystem<ember::Renderer>(*scene);
    ember::MixerDef def;
    def.device = ember::MixerDef::Device::Null;
    scene->AddSystem<ember::Mixer>(def);
    emberstep::RegisterGameScenes(*scene);
    scene->random.Seed(1);
    scene->LoadSceneNow(0);
    return scene;
}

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
        auto scene = std::make_unique<ember::Scene>();
        scene->AddSystem<ember::PhysicsWorld>();
        scene->AddSystem<ember::Renderer>(*scene);
        ember::MixerDef def;
        def.device = ember::MixerDef::Device::Null;
        scene->AddSystem<ember::Mixer>(def);
        emberstep::RegisterGameScenes(*scene);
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

// ---- a steady frame with every pooled object in play ----

// Hands out everything the pools hold, spread over a grid above the stage, each
// with its set-up call, as a crowded stage would have them.
void FillStage(GameManager& gm) {
    int n = 0;
    auto spot = [&n] {
        const int i = n++;
        return ember::Vec2{float(i % 40) * 3.0f - 60, 10 + float(i / 40) * 3.0f};
    };
    while (gm.BlockPool.Count() > 0) gm.SpawnBlock(spot(), 0, 1)->SetBlock(float(n % 3 == 0));
    while (gm.SpikePool.Count() > 0) gm.SpawnSpike(spot(), 0, 1);
    while (gm.GearPool.Count() > 0) gm.SpawnGear(spot(), 0, 1)->SetGear({3, 0}, 3, 45, 2);
    while (gm.BoxPool.Count() > 0) gm.SpawnBox(spot())->SetBox();
    while (gm.RockPool.Count() > 0) gm.SpawnRock(spot())->SetRock();
    while (gm.ItemPool.Count() > 0) gm.SpawnItem(spot())->SetItem(emberstep::ItemType::Gem);
    while (gm.SpiritPool.Count() > 0) gm.SpawnSpirit(spot())->SetEnemy(1);
    while (gm.SparkPool.Count() > 0) gm.SpawnSpark(spot())->SetEnemy(1);
    while (gm.AlienPool.Count() > 0) gm.SpawnAlien(spot())->SetEnemy(1);
    if (gm.ChaserPool.Count() > 0) gm.SpawnChaser(spot())->SetEnemy(5);
    if (gm.SpiralPool.Count() > 0) gm.SpawnSpiral(spot())->SetEnemy(5);
    if (gm.CloudPool.Count() > 0) gm.SpawnCloud(spot())->SetEnemy(5);
    while (gm.BulletPool.Count() > 0)
        gm.SpawnBullet(spot())->SetFire(0.3f, 0, 1e6f, true, nullptr, 0, nullptr);
}

struct CrowdedStage {
    std::unique_ptr<ember::Scene> scene;
    GameManager* gm = nullptr;
    CrowdedStage() {
        scene = MakeGameScene();
        gm = GameManager::instance;
        gm->GameSeedSet(*HardStage(*scene));
        gm->GameStart();
        FillStage(*gm);
        // Let start-up work (first steps, visibility, scheduled set-ups) settle.
        for (int i = 0; i < 240; ++i) scene->Frame(ember::kHeadlessFrameTime);
    }
};

// Frames of 0.02 s, so each one holds exactly one physics step beside all game work.
void BM_CrowdedStageFrame(benchmark::State& state) {
    CrowdedStage stage;
    std::vector<double> us;
    us.reserve(1 << 16);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        stage.scene->Frame(0.02f);
        const auto t1 = Clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    ReportPercentiles(state, us);
    state.counters["bodies"] = double(stage.scene->GetSystem<ember::PhysicsWorld>()->bodyCount());
    state.counters["active"] = double(stage.gm->enabledObjects.size());
}
BENCHMARK(BM_CrowdedStageFrame)->Unit(benchmark::kMicrosecond);

// For scale: the last story stage as played, three batches in, frames of 0.02 s.
void BM_StageFrame(benchmark::State& state) {
    auto scene = MakeGameScene();
    GameManager* gm = GameManager::instance;
    gm->GameSeedSet(*HardStage(*scene));
    gm->GameStart();
    for (int i = 0; i < 3; ++i) {
        gm->playerObject->transform()->SetPosition(ember::Vec3{0, gm->nextLevelHeightCache + 1, 0});
        scene->Frame(ember::kHeadlessFrameTime);
    }
    for (int i = 0; i < 240; ++i) scene->Frame(ember::kHeadlessFrameTime);
    std::vector<double> us;
    us.reserve(1 << 16);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        scene->Frame(0.02f);
        const auto t1 = Clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    ReportPercentiles(state, us);
    state.counters["bodies"] = double(scene->GetSystem<ember::PhysicsWorld>()->bodyCount());
}
BENCHMARK(BM_StageFrame)->Unit(benchmark::kMicrosecond);

// The same bodies and shapes in a bare Box2D world, stepped as the engine steps.
void BM_BareBox2DStep(benchmark::State& state) {
    CrowdedStage stage;
    b2World world(b2Vec2(0, -9.81f));
    std::vector<ember::Collider2D*> colliders;
    for (ember::GameObject* g : stage.scene->objects()) {
        if (!g->activeInHierarchy()) continue;
        auto* rb = g->GetComponent<ember::Rigidbody2D>();
        if (!rb || !rb->enabled()) continue;
        b2BodyDef def;
        def.type = rb->bodyType() == ember::RigidbodyType2D::Dynamic     ? b2_dynamicBody
                   : rb->bodyType() == ember::RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                                         : b2_staticBody;
        const ember::Vec3 p = g->transform()->position();
        def.position.Set(p.x, p.y);
        def.angle = g->transform()->rotation() * ember::kDeg2Rad;
        b2Body* body = world.CreateBody(&def);
        colliders.clear();
        g->GetComponentsInChildren<ember::Collider2D>(colliders, false);
        for (ember::Collider2D* c : colliders) {
            if (!c->enabled()) continue;
            b2FixtureDef fd;
            fd.isSensor = c->isTrigger();
            fd.density = 1;
            b2PolygonShape box;
            b2CircleShape circle;
            if (auto* bc = dynamic_cast<ember::BoxCollider2D*>(c)) {
                box.SetAsBox(bc->size().x * 0.5f, bc->size().y * 0.5f, b2Vec2(c->offset().x, c->offset().y),
                             0);
                fd.shape = &box;
            } else if (auto* cc = dynamic_cast<ember::CircleCollider2D*>(c)) {
                circle.m_radius = cc->radius();
                circle.m_p.Set(c->offset().x, c->offset().y);
                fd.shape = &circle;
            } else {
                continue;
            }
            body->CreateFixture(&fd);
        }
    }
    for (int i = 0; i < 60; ++i) world.Step(0.02f, 8, 3);
    std::vector<double> us;
    us.reserve(1 << 16);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        world.Step(0.02f, 8, 3);
        const auto t1 = Clock::now();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    ReportPercentiles(state, us);
    state.counters["bodies"] = double(world.GetBodyCount());
}
BENCHMARK(BM_BareBox2DStep)->Unit(benchmark::kMicrosecond);

// Frames at the game's rate (a physics step in about every other one), and their heap allocations.
void BM_CrowdedStageFrameAllocations(benchmark::State& state) {
    CrowdedStage stage;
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
    ReportPercentiles(state, us);
    state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0;
}
BENCHMARK(BM_CrowdedStageFrameAllocations)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
