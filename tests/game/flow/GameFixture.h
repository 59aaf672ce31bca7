/*
 * Builds a game scene without a window or sound device for each test and gives the test short ways
 * to drive it. SetUp adds the systems, seeds the random numbers, loads scene 0 and takes the
 * controller from GameManager::instance, so gm and mixer are usable only after it. A test then
 * describes a stage with BlockRule and StoryStage, hands it to Start and moves time on with
 * Frames. What the controller hands out is read back from its enabledObjects list through Handed.
 */
#pragma once
// The real game scene, headless: the controller with its pools, templates and
// sound sources, and helpers to set up a stage and move the hero.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/Vibrator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"
#include "game/flow/Stages.h"
#include "game/templates/GameScene.h"

namespace emberstep::testing {

constexpr float kDt = 1.0f / 121.0f;

// The arguments become the rule's parameters by position, so their order matters: BlockRule(1, 80,
// 20) gives 1, 80, 20 and four zeros.
inline ObjectData BlockRule(float shape, float cell, float gem = 0, float spike = 0, float tilt = 0,
                            float box = 0, float rock = 0) {
    return {ObjectType::Block, {shape, cell, gem, spike, tilt, box, rock}};
}

// Fills in a plain story stage at level 2; tests that need another type, level or speed overwrite
// the field afterwards.
inline StageData StoryStage(int repeat, std::vector<ObjectData> datas) {
    StageData d;
    d.Level = 2;
    d.OtherName = "test";
    d.StageType = StageData::Type::Story;
    d.AuroraSpeed = 5;
    d.mapRepeatCount = repeat;
    d.blockInterval = 3;
    d.gemAmount = 1;
    d.Datas = std::move(datas);
    return d;
}

struct GameFixture : ::testing::Test {
    ember::Scene scene;
    GameManager* gm = nullptr;
    ember::Mixer* mixer = nullptr;

    void SetUp() override {
        ember::Log::SetQuiet(true);
        ember::MixerDef def;
        def.device = ember::MixerDef::Device::Null;
        mixer = scene.AddSystem<ember::Mixer>(def);
        scene.AddSystem<ember::Vibrator>(false);
        // Seeded before the scene loads, so that draws made while loading repeat from run to run
        // as well.
        scene.random.Seed(7);
        RegisterGameScenes(scene);
        scene.LoadSceneNow(0);
        gm = GameManager::instance;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so tests can use gm
        // without checking it.
        ASSERT_NE(gm, nullptr);
    }

    Stages* MakeStage(const StageData& d) {
        // The counter goes up first, so the names run TestStage1, TestStage2 and so on, and stages
        // made in one test do not share a name.
        ember::GameObject* g = scene.CreateObject("TestStage" + std::to_string(++stages_));
        return g->AddComponent<Stages>(d);
    }

    // GameSeedSet then GameStart, as the menu's start transition does.
    Stages* Start(const StageData& d) {
        Stages* s = MakeStage(d);
        gm->GameSeedSet(*s);
        gm->GameStart();
        return s;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kDt);
    }

    ember::GameObject* hero() const { return gm->playerObject; }
    // Keeps the hero where the test puts him (no gravity, no pushing).
    void PinHero() {
        if (auto* rb = hero()->GetComponent<ember::Rigidbody2D>())
            rb->SetBodyType(ember::RigidbodyType2D::Kinematic);
    }
    void PutHero(float x, float y) { hero()->transform()->SetPosition(ember::Vec3{x, y, 0}); }
    ember::Vec3 cursor() const { return gm->mapCursor->transform()->position(); }

    // Keeps the hand-out order, so back() is the newest live object that has a T; inactive objects
    // are left out.
    template <class T>
    std::vector<T*> Handed() const {
        std::vector<T*> out;
        for (ember::GameObject* g : gm->enabledObjects)
            if (g->activeInHierarchy())
                if (T* c = g->GetComponent<T>()) out.push_back(c);
        return out;
    }

private:
    int stages_ = 0;
};

}  // namespace emberstep::testing
