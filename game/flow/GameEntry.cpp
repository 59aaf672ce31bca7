#include "game/flow/GameEntry.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "game/flow/GameManager.h"
#include "game/flow/Stages.h"
#include "game/templates/GameScene.h"

namespace emberstep {

void RegisterGameScenes(ember::Scene& scene) {
    scene.RegisterSceneBuilder(0, BuildGameScene);
    // Once per scene: the controller of whichever game scene is loaded adds its state.
    scene.AddDumper([&scene](nlohmann::json& out) {
        if (GameManager* gm = GameManager::instance; gm && &gm->scene() == &scene) gm->Dump(out);
    });
    // The reset scene arrives with the progress reset; it is empty until then.
    scene.RegisterSceneBuilder(1, [](ember::Scene&) {});
}

bool StartStageFromCommandLine(ember::Scene& scene, std::string_view stage, std::string& error) {
    constexpr std::string_view kStory = "story:";
    if (stage.substr(0, kStory.size()) != kStory) {
        error = "unknown stage '" + std::string(stage) + "' (expected story:N)";
        return false;
    }
    const std::string_view number = stage.substr(kStory.size());
    int level = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), level);
    if (ec != std::errc() || end != number.data() + number.size() || number.empty()) {
        error =
            "unknown stage '" + std::string(stage) + "': '" + std::string(number) + "' is not a stage number";
        return false;
    }
    GameManager* gm = GameManager::instance;
    if (!gm) {
        error = "no game controller in the scene";
        return false;
    }
    Stages* s = FindStoryStage(scene, level);
    if (!s) {
        error = "no stage named '" + std::string(stage) + "' in the story";
        return false;
    }
    if (s->Locked) {
        error = "stage '" + std::string(stage) + "' is locked";
        return false;
    }
    if (s->StageType == Stages::Type::Bonus) {
        error = "stage '" + std::string(stage) + "' is a bonus stage, and bonus runs are not in the game yet";
        return false;
    }
    if (s->StageType == Stages::Type::Boss && !s->stageTemplate) {
        error = "stage '" + std::string(stage) + "' is a boss stage whose arena is not in the game yet";
        return false;
    }
    gm->GameSeedSet(*s);
    // The menu's start transition calls GameStart once it has played; from the
    // command line there is no menu to wait for.
    gm->GameStart();
    return true;
}

}  // namespace emberstep
