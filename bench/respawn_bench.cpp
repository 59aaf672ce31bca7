// The respawn's block search in a real chapter-1 stage: the usual case (the
// dead end just under the climbed rows, the first band finds blocks) and the
// worst one (the dead end above every block: all 500 bands come back empty).
// Both run inside one frame when the dead end or a crush catches the hero.
#include <benchmark/benchmark.h>

#include "engine/audio/Mixer.h"
#include "engine/audio/Vibrator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"
#include "game/flow/Stages.h"
#include "game/templates/GameScene.h"

namespace {
using namespace emberstep;

struct World {
    ember::Scene scene;
    GameManager* gm = nullptr;

    World() {
        ember::Log::SetQuiet(true);
        ember::MixerDef def;
        def.device = ember::MixerDef::Device::Null;
        scene.AddSystem<ember::Mixer>(def);
        scene.AddSystem<ember::Vibrator>(false);
        scene.random.Seed(5);
        RegisterGameScenes(scene);
        scene.LoadSceneNow(0);
        gm = GameManager::instance;
        Stages* s = FindChapterStage(scene, 1, 9);
        gm->GameSeedSet(*s);
        gm->GameStart();
        for (int i = 0; i < 10; ++i) scene.Frame(1.0f / 121.0f);
    }
};

void Search(benchmark::State& state, float deadEndY) {
    World w;
    for (auto _ : state) {
        w.gm->deadEnd->transform()->SetPosition(ember::Vec3{0, deadEndY, 0});
        w.gm->Respawn();
        benchmark::DoNotOptimize(w.gm->playerObject->transform()->position());
    }
}

void BM_RespawnBlocksInFirstBand(benchmark::State& state) {
    Search(state, -20);
}
void BM_RespawnNoBlockInAnyBand(benchmark::State& state) {
    Search(state, 5000);
}
BENCHMARK(BM_RespawnBlocksInFirstBand)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_RespawnNoBlockInAnyBand)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
