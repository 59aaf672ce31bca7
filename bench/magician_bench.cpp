// The Magician's fight at its busiest: down to 7 health (so it fires bursts and
// lasers), every portal with a summon alive or coming (spirits as the boss picks them), a
// ten-shot burst every second and both laser groups firing in turn, the hero held
// still in the arena. Each frame of the game is timed next to a bare Box2D step
// of a copy of the same world, interleaved so both see the same machine; heap
// allocations are counted per frame once the fight has settled.
//
// Goals: a frame's median <= 2x the bare step's, p99 <= 0.8 ms, no allocation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/bosses/MagicianBoss.h"
#include "game/enemies/BaseEnemy.h"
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
using emberstep::MagicianBoss;

constexpr int kSecond = 121;

struct MagicianFight {
    std::unique_ptr<ember::Scene> scene;
    GameManager* gm = nullptr;
    MagicianBoss* boss = nullptr;
    int frame = 0;

    MagicianFight() {
        scene = bench::MakeGameScene();
        gm = GameManager::instance;
        // Onto the trigger, then through the opening.
        boss = bench::EnterBossFight<MagicianBoss>(*scene, 45, 12 * kSecond);
        ember::GameObject* hero = gm->playerObject;
        gm->player->Health = 1 << 28;
        if (auto* rb = hero->GetComponent<ember::Rigidbody2D>()) {
            rb->SetBodyType(ember::RigidbodyType2D::Kinematic);
            rb->SetVelocity({0, 0});
        }
        hero->transform()->SetPosition(ember::Vec3{-6, -125.5f, 0});
        boss->TakeDamage(8);
        for (int i = 0; i < 120 * kSecond; ++i) Frame();
    }
    // One game frame, with the summons, bursts and lasers kept going on top of the
    // boss's own choices.
    void Frame() {
        const int f = frame++;
        if (f % (2 * kSecond) == 0) boss->SpawnSparkAttack();
        if (f % (2 * kSecond) == kSecond) boss->SpawnAlienAttack();
        if (f % kSecond == 20) boss->BulletAttack3();
        if (f % (2 * kSecond) == 30) boss->LazerAttack1();
        if (f % (2 * kSecond) == 30 + kSecond) boss->LazerAttack2();
        // Hits never land: the fight must not end under the measure.
        boss->Health = 7;
        scene->Frame(ember::kHeadlessFrameTime);
    }
    int Live(bool bullets) const {
        int n = 0;
        for (ember::GameObject* g : gm->enabledObjects) {
            if (!g->activeInHierarchy()) continue;
            if (bullets ? g->GetComponent<emberstep::Bullet>() != nullptr
                        : g->GetComponent<emberstep::BaseEnemy>() != nullptr)
                ++n;
        }
        return n;
    }
};

void BM_MagicianFightFrameVsBareStep(benchmark::State& state) {
    MagicianFight fight;
    long mostShots = 0, mostEnemies = 0;
    bench::MeasureFrameVsBare(state, fight, gAllocations, [&] {
        mostShots = std::max<long>(mostShots, fight.Live(true));
        mostEnemies = std::max<long>(mostEnemies, fight.Live(false));
    });
    state.counters["most_shots"] = double(mostShots);
    state.counters["most_enemies"] = double(mostEnemies);
}
BENCHMARK(BM_MagicianFightFrameVsBareStep)->Unit(benchmark::kMicrosecond)->Iterations(6050);

}  // namespace

BENCHMARK_MAIN();
