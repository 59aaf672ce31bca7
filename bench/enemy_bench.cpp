// The heaviest fight: every enemy of stage 1-14 (all of its batches made) alive and
// shooting at a hero held still, either under the game's camera where it sees the
// most of them (the heaviest frame play reaches) or with every one of them seen. Each frame of
// 0.02 s (one physics step beside all game work) is timed next to a bare Box2D
// step of a copy of the same world (same bodies, shapes and velocities), the two
// interleaved so that both see the same machine. Also counts heap allocations per
// frame once the fight has settled.
//
// Goals: a frame's median <= 2x the bare step's, p99 <= 0.8 ms, no allocation.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/enemies/BaseEnemy.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"
#include "game/flow/Tags.h"
#include "game/player/Player.h"
#include "game/templates/GameScene.h"
#include "game/world/Bullet.h"
#include "game/world/FollowingCamera.h"

#include "bench/CountingAllocator.h"
#include "bench/RawBox2DCopy.h"
#include "bench/StageSetups.h"

namespace {

using bench::Clock;
using emberstep::GameManager;

// Far enough back for the camera to see the whole stage, so that every enemy shoots.
constexpr float kWideView = -420;
// The game camera's distance and its height above the hero (the rig's viewing offset).
constexpr float kPlayDistance = 10;
constexpr float kPlayLift = 3;
// Left of the stage's column of blocks and enemies.
constexpr float kAside = -40;

struct Fight {
    std::unique_ptr<ember::Scene> scene;
    GameManager* gm = nullptr;

    enum class View { Screen, WholeStage };
    explicit Fight(View view) {
        scene = bench::MakeGameScene();
        gm = GameManager::instance;
        emberstep::Stages* stage = emberstep::FindChapterStage(*scene, 1, 14);
        if (!gm || !stage) std::abort();
        gm->GameSeedSet(*stage);
        gm->GameStart();
        // The dead end stays where the run start put it, far below: it would take the
        // enemies that the hero's quick climb leaves behind.
        gm->auroraSpeed = 0;
        ember::GameObject* hero = gm->playerObject;
        // Climb through every batch so that the whole stage is laid out.
        for (int i = 0; i < 40; ++i) {
            hero->transform()->SetPosition(ember::Vec3{0, gm->nextLevelHeightCache + 1, 0});
            for (int f = 0; f < 4; ++f) scene->Frame(ember::kHeadlessFrameTime);
        }
        // The stage's own enemies only: an elite (released by the dead end, one at a
        // time) would follow the hero, and the cloud would summon spirits without end
        // onto a hero who never falls.
        for (size_t i = gm->enabledObjects.size(); i-- > 0;)
            if (ember::GameObject* g = gm->enabledObjects[i]; g->CompareTag(emberstep::tag::Elite))
                g->SetActive(false);
        // His own motion is switched off (his object stays active, so the enemies act),
        // and so are his feet and his inner heart: the homing spirits that reach him
        // would be stomped and bounce him away, and a block around the chosen spot
        // would crush him back to a safe one. He takes every shot without falling.
        gm->player->SetEnabled(false);
        for (const char* sensor : {"Foot", "InnerHeart"})
            if (ember::Transform* t = hero->transform()->Find(sensor)) t->gameObject()->SetActive(false);
        if (auto* rb = hero->GetComponent<ember::Rigidbody2D>()) {
            rb->SetBodyType(ember::RigidbodyType2D::Kinematic);
            rb->SetVelocity({0, 0});
        }
        gm->player->Health = 1 << 28;
        std::vector<ember::Vec2> foes;
        for (ember::GameObject* g : gm->enabledObjects)
            if (g->GetComponent<emberstep::BaseEnemy>()) foes.push_back(g->transform()->position().xy());
        if (foes.empty()) std::abort();
        if (view == View::WholeStage) {
            // Beside the stage's column, out of the spirits' circles, with the camera
            // pulled back until it sees every enemy.
            float lo = 1e9f, hi = -1e9f;
            for (ember::Vec2 f : foes) lo = std::min(lo, f.y), hi = std::max(hi, f.y);
            hero->transform()->SetPosition(ember::Vec3{kAside, (lo + hi) / 2, 0});
            gm->mainCamera->SetTarget(hero, ember::Vec3{0, 0, kWideView});
        } else {
            // Where the game's own camera sees the most enemies at once.
            const float h = ember::Camera::VisibleHeight(kPlayDistance, 60), w = h * 16 / 9;
            ember::Vec2 best = foes[0];
            int most = 0;
            for (ember::Vec2 c : foes) {
                int n = 0;
                for (ember::Vec2 f : foes) n += std::fabs(f.x - c.x) < w / 2 && std::fabs(f.y - c.y) < h / 2;
                if (n > most) most = n, best = c;
            }
            hero->transform()->SetPosition(ember::Vec3{best.x, best.y - kPlayLift, 0});
        }
        gm->mainCamera->FocusCamera();
        // Long enough for every pool to reach the size the fight needs and every
        // shooter to have fired a few times.
        for (int i = 0; i < 20 * 121; ++i) scene->Frame(ember::kHeadlessFrameTime);
    }

    int Enemies() const {
        int n = 0;
        for (ember::GameObject* g : gm->enabledObjects)
            if (g->activeInHierarchy() && g->GetComponent<emberstep::BaseEnemy>()) ++n;
        return n;
    }
    int Shots() const {
        int n = 0;
        for (ember::GameObject* g : gm->enabledObjects)
            if (g->activeInHierarchy() && g->GetComponent<emberstep::Bullet>()) ++n;
        return n;
    }
};

// Frames of 1/121 s as the game runs them, each followed by the steps a bare Box2D
// copy of the fight's world (same bodies, shapes, masses, velocities and layers)
// takes in that time. Reported: the game frame over all frames and over those that
// hold a physics step, and the copy's step alone.
void BM_EnemyFightFrameVsBareStep(benchmark::State& state) {
    Fight fight(Fight::View(state.range(0)));
    auto& physics = *fight.scene->GetSystem<ember::PhysicsWorld>();
    bench::RawCopy raw(physics, fight.scene->time.fixedDeltaTime);
    const double bodies = double(physics.bodyCount());
    const double enemies = fight.Enemies();
    const double shots = fight.Shots();
    std::vector<double> frame, stepFrame, bare;
    frame.reserve(1 << 16);
    stepFrame.reserve(1 << 16);
    bare.reserve(1 << 16);
    for (auto _ : state) {
        const long steps = physics.stepCount();
        const auto t0 = Clock::now();
        fight.scene->Frame(ember::kHeadlessFrameTime);
        const auto t1 = Clock::now();
        const double us = bench::Microseconds(t0, t1);
        frame.push_back(us);
        if (physics.stepCount() != steps) stepFrame.push_back(us);
        raw.Advance(ember::kHeadlessFrameTime, bare);
    }
    const bench::Spread f = bench::SpreadOf(frame), fs = bench::SpreadOf(stepFrame),
                        b = bench::SpreadOf(bare);
    state.counters["frame_median_us"] = f.median;
    state.counters["frame_p99_us"] = f.p99;
    state.counters["stepframe_median_us"] = fs.median;
    state.counters["stepframe_p99_us"] = fs.p99;
    state.counters["bare_median_us"] = b.median;
    state.counters["bare_p99_us"] = b.p99;
    state.counters["frame_over_bare"] = b.median > 0 ? f.median / b.median : 0;
    state.counters["bodies"] = bodies;
    state.counters["copy_bodies"] = double(raw.world().GetBodyCount());
    state.counters["enemies"] = enemies;
    state.counters["shots"] = shots;
}
// Argument 0: the game's camera over the densest spot (what play can reach); 1: every
// enemy of the stage seen and shooting at once.
BENCHMARK(BM_EnemyFightFrameVsBareStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(6050);

// Frames at the game's rate (a step in about every other one), and their allocations.
void BM_EnemyFightAllocations(benchmark::State& state) {
    Fight fight(Fight::View(state.range(0)));
    long frames = 0, allocations = 0;
    std::vector<double> us;
    us.reserve(1 << 16);
    for (auto _ : state) {
        const long before = gAllocations.load(std::memory_order_relaxed);
        const auto t0 = Clock::now();
        fight.scene->Frame(ember::kHeadlessFrameTime);
        const auto t1 = Clock::now();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        ++frames;
    }
    const bench::Spread spread = bench::SpreadOf(us);
    state.counters["median_us"] = spread.median;
    state.counters["p99_us"] = spread.p99;
    state.counters["allocs"] = double(allocations);
    state.counters["allocs_per_frame"] = frames ? double(allocations) / double(frames) : 0;
    state.counters["shots"] = fight.Shots();
    state.counters["enemies"] = fight.Enemies();
}
BENCHMARK(BM_EnemyFightAllocations)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(4000);

}  // namespace

BENCHMARK_MAIN();
