// The hero and his input layer in the real game scene: the cost of one frame while
// he walks back and forth over a floor and jumps, the heap allocations of such a
// steady frame (goal: none), and the input latency: frames from a key press to the
// frame whose velocity shows it (goal: 0, the same frame).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/audio/Mixer.h"
#include "engine/audio/Vibrator.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameInput.h"
#include "game/flow/GameManager.h"
#include "game/flow/Stages.h"
#include "game/player/Player.h"

#include "bench/CountingAllocator.h"

namespace {
using namespace emberstep;
constexpr float kDt = 1.0f / 121.0f;

// Polls the input layer as the controller's frame loop does (at most once a frame).
struct InputDriver : ember::Component {
    void Update() override {
        if (GameManager* gm = GameManager::instance) GameInput::Poll(*gm);
    }
};

struct World {
    ember::Scene scene;
    ember::Input* input = nullptr;
    GameManager* gm = nullptr;
    Player* hero = nullptr;
    ember::InputFrame frame;

    World() {
        ember::Log::SetQuiet(true);
        input = scene.AddSystem<ember::Input>();
        ember::MixerDef def;
        def.device = ember::MixerDef::Device::Null;
        scene.AddSystem<ember::Mixer>(def);
        scene.AddSystem<ember::Vibrator>(false);
        scene.random.Seed(3);
        RegisterGameScenes(scene);
        scene.LoadSceneNow(0);
        gm = GameManager::instance;
        hero = gm->player;
        gm->healthData = 3;
        gm->powerData = 1;
        StageData d;
        d.Level = 2;
        d.OtherName = "bench";
        d.StageType = StageData::Type::Story;
        d.mapRepeatCount = 1;
        d.blockInterval = 3;
        Stages* s = scene.CreateObject("BenchStage")->AddComponent<Stages>(d);
        gm->GameSeedSet(*s);
        gm->GameStart();
        hero->SetPlayer();
        if (gm->deadEnd) gm->deadEnd->SetActive(false);
        scene.CreateObject("InputDriver")->AddComponent<InputDriver>();
        // A floor of solid blocks to walk on.
        for (int x = -12; x <= 12; ++x) {
            ember::GameObject* g = scene.CreateObject("Floor");
            g->SetTag("Block");
            g->SetLayer(ember::Layers::NameToLayer("Block"));
            g->transform()->SetPosition(ember::Vec3{float(x), -1, 0});
            g->AddComponent<ember::BoxCollider2D>(ember::Vec2{1, 1});
        }
        frame.events.reserve(16);
    }
    void Key(const char* name, bool down) {
        frame.Add(down ? ember::InputEventType::KeyDown : ember::InputEventType::KeyUp,
                  ember::Input::KeyFromName(name));
    }
    void Frame() {
        input->Apply(frame);
        frame.Clear();
        scene.Frame(kDt);
    }
};

// Walks 0.5 s each way and jumps every 0.4 s, so every path of the frame is taken.
void Script(World& w, long i) {
    const long walk = i % 121;
    if (walk == 0) w.Key("D", true), w.Key("A", false);
    if (walk == 60) w.Key("D", false), w.Key("A", true);
    if (i % 48 == 0) w.Key("Space", true);
    if (i % 48 == 1) w.Key("Space", false);
}

void BM_HeroFrame(benchmark::State& state) {
    World w;
    long i = 0;
    for (int warm = 0; warm < 600; ++warm) Script(w, i++), w.Frame();
    long allocations = 0, frames = 0;
    for (auto _ : state) {
        Script(w, i++);
        const long before = gAllocations.load();
        w.Frame();
        allocations += gAllocations.load() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(allocations) / double(frames ? frames : 1);
}
BENCHMARK(BM_HeroFrame);

// Frames from the frame that reads a key to the frame whose velocity shows it,
// pressing toward the side he faces (toward the other side the first call only
// turns him, by the game's rule, and the walk shows one frame later).
void BM_KeyToVelocityLatency(benchmark::State& state) {
    World w;
    for (int warm = 0; warm < 240; ++warm) w.Frame();
    long total = 0, presses = 0;
    for (auto _ : state) {
        w.Key("A", true);
        long n = 0;
        for (; n < 10; ++n) {
            w.Frame();
            if (w.hero->rb->velocity().x == -Player::defaultWalkingSpeed) break;
        }
        total += n;
        ++presses;
        w.Key("A", false);
        w.Frame();
    }
    state.counters["frames_after_press"] = double(total) / double(presses ? presses : 1);
}
BENCHMARK(BM_KeyToVelocityLatency);

}  // namespace

BENCHMARK_MAIN();
