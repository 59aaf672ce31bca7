#pragma once
// The real game scene, headless, with a run started and the hero from his real
// template; solid test blocks where a case needs ground; input fed frame by frame.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Vibrator.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameInput.h"
#include "game/flow/GameManager.h"
#include "game/flow/Stages.h"
#include "game/player/Player.h"

namespace emberstep::testing {

constexpr float kHeroDt = 1.0f / 121.0f;

// Polls the input layer the way the controller's frame loop does; the layer reads
// at most once per frame, so this is harmless where the controller polls too.
struct InputDriver : ember::Component {
    void Update() override {
        if (GameManager* gm = GameManager::instance) GameInput::Poll(*gm);
    }
};

struct HeroFixture : ::testing::Test {
    ember::Scene scene;
    ember::Input* input = nullptr;
    GameManager* gm = nullptr;
    Player* hero = nullptr;
    ember::Rigidbody2D* rb = nullptr;
    GameInput* controls = nullptr;
    ember::InputFrame frame;
    // Left false, every test starts from the same upgrades whatever a record holds.
    bool keepLoadedUpgrades = false;

    void SetUp() override {
        ember::Log::SetQuiet(true);
        input = scene.AddSystem<ember::Input>();
        ember::MixerDef def;
        def.device = ember::MixerDef::Device::Null;
        scene.AddSystem<ember::Mixer>(def);
        scene.AddSystem<ember::Vibrator>(false);
        scene.random.Seed(11);
        RegisterGameScenes(scene);
        scene.LoadSceneNow(0);
        gm = GameManager::instance;
        ASSERT_NE(gm, nullptr);
        hero = gm->player;
        ASSERT_NE(hero, nullptr);
        rb = hero->rb;
        if (!keepLoadedUpgrades) {
            gm->healthData = 3;
            gm->powerData = 1;
            gm->specialData = 0;
            gm->flyingData = 0;
        }
        controls = &GameInput::Of(*gm);
        controls->SetPad();
        scene.CreateObject("InputDriver")->AddComponent<InputDriver>();
    }

    // A story run of one batch with nothing generated but the start floor.
    void StartRun(int level = 2) {
        StageData d;
        d.Level = level;
        d.OtherName = "test";
        d.StageType = StageData::Type::Story;
        d.AuroraSpeed = 0;
        d.mapRepeatCount = 1;
        d.blockInterval = 3;
        Stages* s = scene.CreateObject("TestStage")->AddComponent<Stages>(d);
        gm->GameSeedSet(*s);
        gm->GameStart();
        // As the controller's run start does.
        hero->SetPlayer();
        // Tests place the hero themselves; the dead end stays far away.
        if (gm->deadEnd) gm->deadEnd->SetActive(false);
    }

    // A solid 1 x 1 stage piece on the block layer.
    ember::GameObject* SolidBlock(ember::Vec2 at, const char* tag = "Block", bool trigger = false) {
        ember::GameObject* g = scene.CreateObject(std::string("Test") + tag);
        g->SetTag(tag);
        g->SetLayer(ember::Layers::NameToLayer("Block"));
        g->transform()->SetPosition(ember::Vec3{at.x, at.y, 0});
        auto* box = g->AddComponent<ember::BoxCollider2D>(ember::Vec2{1, 1});
        box->SetTrigger(trigger);
        return g;
    }

    void PutHero(float x, float y) {
        hero->transform()->SetPosition(ember::Vec3{x, y, 0});
        rb->SetPosition({x, y});
    }
    // Keeps the hero where the test puts him.
    void Float() { rb->SetGravityScale(0); }

    void Key(const char* name, bool down) {
        frame.Add(down ? ember::InputEventType::KeyDown : ember::InputEventType::KeyUp,
                  ember::Input::KeyFromName(name));
    }
    void Touch(ember::InputEventType type, int id, ember::Vec2 p) { frame.Add(type, 0, id, p.x, p.y); }

    // One frame with whatever input was queued.
    void Frame() {
        input->Apply(frame);
        frame.Clear();
        scene.Frame(kHeroDt);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Seconds(float s) { Frames(int(s / kHeroDt + 0.5f)); }
    float Now() const { return float(scene.time.time); }
};

}  // namespace emberstep::testing
