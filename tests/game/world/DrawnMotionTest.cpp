#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/Mixer.h"
#include "engine/audio/Vibrator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"
#include "game/flow/Stages.h"
#include "game/templates/GameScene.h"
#include "game/world/FollowingCamera.h"
#include "tests/engine/render/ScreenTestDevice.h"
#include "tests/game/flow/GameFixture.h"

namespace {

using emberstep::FollowingCamera;
using emberstep::GameManager;

// Draws nowhere, but is not the null device: the renderer shows drawn poses on it.
using ScreenDevice = ember::testing::ScreenTestDevice;

// What one frame showed and what it was.
struct Shot {
    std::string dump;
    float heroY, heroDrawnY;
    float focusY, cameraDrawnY;
};

// A jump of the hero on a test stage, drawn every frame as the app does.
std::vector<Shot> Jump(bool interpolate) {
    ember::Log::SetQuiet(true);
    ember::Scene scene;
    scene.AddSystem<ember::PhysicsWorld>();
    auto* renderer = scene.AddSystem<ember::Renderer>(scene, std::make_unique<ScreenDevice>());
    renderer->interpolate = interpolate;
    ember::MixerDef def;
    def.device = ember::MixerDef::Device::Null;
    scene.AddSystem<ember::Mixer>(def);
    scene.AddSystem<ember::Vibrator>(false);
    scene.random.Seed(7);
    emberstep::RegisterGameScenes(scene);
    scene.LoadSceneNow(0);
    GameManager* gm = GameManager::instance;
    ember::GameObject* holder = scene.CreateObject("TestStage");
    auto* stage = holder->AddComponent<emberstep::Stages>(
        emberstep::testing::StoryStage(2, {emberstep::testing::BlockRule(0, 1)}));
    gm->GameSeedSet(*stage);
    gm->GameStart();
    FollowingCamera* rig = FollowingCamera::instance;
    ember::Transform* hero = gm->playerObject->transform();
    ember::Camera* camera = rig->mainCam->gameObject()->GetComponent<ember::Camera>();
    std::vector<Shot> shots;
    for (int i = 0; i < 300; ++i) {
        if (i == 60) {
            // From the floor's edge, clear of the first row right above the start.
            auto* body = gm->playerObject->GetComponent<ember::Rigidbody2D>();
            body->SetPosition({1.1f, hero->position().y});
            body->SetVelocity({0, 9.5f});
        }
        scene.Frame(emberstep::testing::kDt);
        renderer->Draw();
        nlohmann::json j = nlohmann::json::object();
        scene.Dump(j);
        shots.push_back({j.dump(), hero->position().y, renderer->DrawnPosition(*hero).y,
                         rig->camFocus->position().y,
                         rig->mainCam->position().y + (interpolate ? camera->drawnOffset.y : 0)});
    }
    return shots;
}

TEST(DrawnMotion, TheJumpingHeroAndTheCameraMoveEveryFrameWhileStateIsUnchanged) {
    const std::vector<Shot> on = Jump(true);
    const std::vector<Shot> off = Jump(false);
    ASSERT_EQ(on.size(), off.size());
    int heroStill = 0, heroDrawnStill = 0, following = 0, cameraStill = 0, cameraStillOff = 0;
    for (size_t i = 1; i < on.size(); ++i) {
        ASSERT_EQ(on[i].dump, off[i].dump) << "frame " << i;
        const bool airborne = std::fabs(on[i].heroY - on[0].heroY) > 0.05f;
        if (!airborne) continue;
        heroStill += on[i].heroY == on[i - 1].heroY;
        heroDrawnStill += on[i].heroDrawnY == on[i - 1].heroDrawnY;
        // The band holds the focus one unit from the hero: the view must climb and fall with him.
        const bool held =
            std::fabs(std::fabs(on[i].focusY - on[i].heroY) - FollowingCamera::kBandY) < 1e-3f &&
            std::fabs(std::fabs(on[i - 1].focusY - on[i - 1].heroY) - FollowingCamera::kBandY) < 1e-3f;
        if (!held) continue;
        ++following;
        cameraStill += on[i].cameraDrawnY == on[i - 1].cameraDrawnY;
        cameraStillOff += off[i].cameraDrawnY == off[i - 1].cameraDrawnY;
    }
    EXPECT_GT(heroStill, 20);  // the body moves only at physics steps
    EXPECT_EQ(heroDrawnStill, 0);
    EXPECT_GT(following, 20);
    EXPECT_EQ(cameraStill, 0);
    EXPECT_GT(cameraStillOff, 10);  // without it the view stands still between steps
}

}  // namespace
