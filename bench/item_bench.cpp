// A pile of drop items going to the hero at once: a broken gear's 25 gems and an
// elite's 100 (on stage 1-2 also with the mega gems a boss reward leaves on the
// hero), dropped again whenever the last one is taken; on stage 1-2 and on the
// heaviest stage (1-14 with every batch alive), each beside the same stage without
// a pile. Each game frame (1/121 s) is interleaved with a bare Box2D copy of the
// world as it stands with the pile in the air. Heap allocations are counted after
// three piles of warm-up, apart for the frames where the hero takes items (each
// pickup leaves a burst, and bursts are made per use).
//
// The hero stands still for it, out of reach of the dead end and of the stage's foes
// (which are sent back to their pools), so that no defeat shows in the figures.
//
// Goals: the frame's median <= 2x the bare step, its 99th percentile <= 0.8 ms,
// no allocation in the frames of the flight.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemies/BaseEnemy.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "game/templates/GameScene.h"
#include "game/world/DropItems.h"

#include "bench/CountingAllocator.h"
#include "bench/RawBox2DCopy.h"
#include "bench/StageSetups.h"

namespace {

using emberstep::DropItems;
using emberstep::GameManager;
using emberstep::ItemType;

constexpr float kPileRadius = 1.5f;  // as a gear or an elite scatters them
constexpr int kHeaviestLevel = 14;

struct PileStage {
    std::unique_ptr<ember::Scene> scene = bench::MakeGameScene();
    GameManager* gm = GameManager::instance;
    ember::Random scatter{11};
    std::vector<DropItems*> pile;

    // Stage 1-2 as the player meets it, or 1-14 with every batch alive (the heaviest
    // frame a player reaches).
    explicit PileStage(int level) {
        emberstep::Stages* s = emberstep::FindChapterStage(*scene, 1, level);
        if (!s) std::abort();
        gm->GameSeedSet(*s);
        gm->GameStart();
        if (level == kHeaviestLevel) bench::GenerateEveryBatch(*gm, [this] { Frame(); });
        for (int i = 0; i < 600; ++i) Frame();  // the hero lands and the first drops settle
        // He waits where he stands, so the mega gems put on him are his to take, and
        // nothing ends his run meanwhile: the dead end stops and hits glance off.
        if (auto* rb = gm->playerObject->GetComponent<ember::Rigidbody2D>()) {
            rb->SetBodyType(ember::RigidbodyType2D::Kinematic);
            rb->SetVelocity({0, 0});
        }
        gm->auroraSpeed = 0;
        gm->deadEnd->transform()->SetPosition(
            ember::Vec3{0, gm->playerObject->transform()->position().y - 100, 0});
        gm->player->isInvincible = true;
        // The foes would still reach him: they are sent back to their pools.
        std::vector<ember::GameObject*> foes;
        for (ember::GameObject* g : gm->enabledObjects)
            if (g->activeInHierarchy() && g->GetComponent<emberstep::BaseEnemy>()) foes.push_back(g);
        for (ember::GameObject* g : foes) g->SetActive(false);
    }
    void Frame() { scene->Frame(ember::kHeadlessFrameTime); }

    // The gems a few units off the hero, the mega gems on him.
    void Drop(int gems, int megaGems) {
        pile.clear();
        const ember::Vec3 hero = gm->playerObject->transform()->position();
        for (int i = 0; i < gems; ++i) {
            const float x = scatter.Range(-kPileRadius, kPileRadius);
            const float y = scatter.Range(-kPileRadius, kPileRadius);
            if (DropItems* d = gm->SpawnItem({hero.x + 4 + x, hero.y + 3 + y})) {
                d->SetItem(ItemType::Gem);
                pile.push_back(d);
            }
        }
        for (int i = 0; i < megaGems; ++i)
            if (DropItems* d = gm->SpawnItem(hero.xy())) {
                d->SetItem(ItemType::MegaGem);
                pile.push_back(d);
            }
    }
    // Items of the last pile not taken yet (nothing else drops items meanwhile, so a
    // pooled item of the pile is not handed out again before the pile is gone).
    int InPlay() const {
        int n = 0;
        for (const DropItems* d : pile)
            if (d->gameObject()->activeInHierarchy()) ++n;
        return n;
    }
    // Frames until the hero holds the whole pile.
    void Collect(int gems, int megaGems) {
        Drop(gems, megaGems);
        for (int f = 0; f < 5 * 121 && InPlay() > 0; ++f) Frame();
    }
};

void BM_GemPileFlyingToTheHero(benchmark::State& state) {
    const int gems = int(state.range(0));
    const int megaGems = int(state.range(1));
    PileStage stage(int(state.range(2)));
    for (int i = 0; i < 3; ++i) stage.Collect(gems, megaGems);

    // The bare copy, taken with the pile in the air.
    auto* physics = stage.scene->GetSystem<ember::PhysicsWorld>();
    stage.Drop(gems, megaGems);
    for (int i = 0; i < 5; ++i) stage.Frame();
    bench::RawCopy raw(*physics, stage.scene->time.fixedDeltaTime);

    std::vector<double> frames, rawSteps;
    frames.reserve(1 << 16);
    rawSteps.reserve(1 << 16);
    long flightFrames = 0, flightAllocs = 0, pickupFrames = 0, pickupAllocs = 0, piles = 0;
    for (auto _ : state) {
        if (gems + megaGems > 0 && stage.InPlay() == 0) {
            stage.Drop(gems, megaGems);
            ++piles;
        }
        const int32_t gemsBefore = stage.gm->RunGems;
        const long before = gAllocations.load(std::memory_order_relaxed);
        const auto t0 = bench::Clock::now();
        stage.Frame();
        const auto t1 = bench::Clock::now();
        const long allocs = gAllocations.load(std::memory_order_relaxed) - before;
        frames.push_back(bench::Microseconds(t0, t1));
        if (stage.gm->RunGems != gemsBefore) {
            ++pickupFrames;
            pickupAllocs += allocs;
        } else {
            ++flightFrames;
            flightAllocs += allocs;
        }
        raw.Advance(ember::kHeadlessFrameTime, rawSteps);
    }
    const bench::Spread g = bench::SpreadOf(frames), r = bench::SpreadOf(rawSteps);
    state.counters["frame_median_us"] = g.median;
    state.counters["frame_p99_us"] = g.p99;
    state.counters["raw_step_median_us"] = r.median;
    state.counters["frame_over_raw"] = r.median > 0 ? g.median / r.median : 0;
    state.counters["piles"] = double(piles);
    state.counters["flight_allocs_per_frame"] =
        flightFrames ? double(flightAllocs) / double(flightFrames) : 0;
    state.counters["pickup_frames"] = double(pickupFrames);
    state.counters["pickup_allocs_per_frame"] =
        pickupFrames ? double(pickupAllocs) / double(pickupFrames) : 0;
    state.counters["bodies"] = double(physics->bodyCount());
}
BENCHMARK(BM_GemPileFlyingToTheHero)
    ->ArgNames({"gems", "megagems", "stage"})
    ->Args({0, 0, 2})  // the same stage without a pile
    ->Args({25, 0, 2})
    ->Args({25, 3, 2})
    ->Args({100, 3, 2})
    ->Args({0, 0, kHeaviestLevel})
    ->Args({25, 0, kHeaviestLevel})
    ->Args({100, 0, kHeaviestLevel})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(121 * 20);

}  // namespace

BENCHMARK_MAIN();
