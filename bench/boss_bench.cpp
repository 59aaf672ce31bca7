// The Guardian's fight at its busiest: the boss hurt (so it rests only 0.5 s
// between attacks), three bullet fans in the air at once with its own attacks going
// on, and the hero held still in the arena taking every shot. Each frame of the
// game is timed next to a bare Box2D step of a copy of the same world, the two
// interleaved so that both see the same machine; heap allocations are counted per
// frame once the fight has settled.
//
// Goals: a frame's median <= 2x the bare step's, p99 <= 0.8 ms, no allocation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/bosses/GuardianBoss.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "game/templates/GameScene.h"
#include "game/world/Bullet.h"

#include "bench/CountingAllocator.h"
#include "bench/FrameReport.h"
#include "bench/RawBox2DCopy.h"
#include "bench/StageSetups.h"

namespace {

using emberstep::GameManager;
using emberstep::GuardianBoss;

// A fan lives 7.5 s; one every 2.5 s keeps three in the air.
constexpr int kFanEvery = int(2.5 * 121);

struct BossFight {
    std::unique_ptr<ember::Scene> scene;
    GameManager* gm = nullptr;
    GuardianBoss* boss = nullptr;
    int frame = 0;

    BossFight() {
        scene = bench::MakeGameScene();
        gm = GameManager::instance;
        // Onto the trigger, then through the opening.
        boss = bench::EnterBossFight<GuardianBoss>(*scene, 15, 6 * 121);
        ember::GameObject* hero = gm->playerObject;
        // He stands where the fans and the axe reach him and takes every hit.
        gm->player->Health = 1 << 28;
        if (auto* rb = hero->GetComponent<ember::Rigidbody2D>()) {
            rb->SetBodyType(ember::RigidbodyType2D::Kinematic);
            rb->SetVelocity({0, 0});
        }
        hero->transform()->SetPosition(ember::Vec3{-9, -124.5f, 0});
        boss->TakeDamage(4);
        // Long enough for every pool (shots, bursts) to reach the size the fight needs.
        for (int i = 0; i < 120 * 121; ++i) Frame();
    }
    // One game frame, with a fan fired on the rhythm that keeps three in the air.
    void Frame() {
        if (frame++ % kFanEvery == 0) boss->BulletAttack();
        scene->Frame(ember::kHeadlessFrameTime);
    }
    int Shots() const {
        int n = 0;
        for (ember::GameObject* g : gm->enabledObjects)
            if (g->activeInHierarchy() && g->GetComponent<emberstep::Bullet>()) ++n;
        return n;
    }
};

void BM_GuardianFightFrameVsBareStep(benchmark::State& state) {
    BossFight fight;
    long fewestShots = 1 << 20, mostShots = 0;
    bench::MeasureFrameVsBare(state, fight, gAllocations, [&] {
        const long shots = fight.Shots();
        fewestShots = std::min(fewestShots, shots);
        mostShots = std::max(mostShots, shots);
    });
    state.counters["fewest_shots"] = double(fewestShots);
    state.counters["most_shots"] = double(mostShots);
}
BENCHMARK(BM_GuardianFightFrameVsBareStep)->Unit(benchmark::kMicrosecond)->Iterations(6050);

}  // namespace

BENCHMARK_MAIN();
