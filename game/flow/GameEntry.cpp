#include "game/flow/GameEntry.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ErrorText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game/enemies/EnemyDump.h"
#include "game/flow/GameManager.h"
#include "game/flow/StageCatalog.h"
#include "game/flow/Stages.h"
#include "game/meta/ServiceNames.h"
#include "game/templates/GameScene.h"
#include "game/templates/Panels.h"
#include "game/world/PropDump.h"

namespace emberstep {

void RegisterGameScenes(ember::Scene& scene) {
    scene.RegisterSceneBuilder(scenes::kGame, BuildGameScene);
    // Once per scene: the controller of whichever game scene is loaded adds its state.
    scene.AddDumper([&scene](nlohmann::json& out) {
        if (GameManager* gm = GameManager::instance; gm && &gm->scene() == &scene) {
            gm->Dump(out);
            DumpProps(*gm, out);
            DumpEnemies(*gm, out);
        }
    });
    scene.RegisterSceneBuilder(scenes::kReset, BuildResetScene);
}

void SetWallet(ember::Scene& scene, int32_t gems) {
    GameManager* gm = GameManager::instance;
    if (!gm || &gm->scene() != &scene) return;
    gm->gemData = gems;
    // The menu shown at start-up counted the saved wallet; it shows this one.
    if (gm->MainMenuUI && gm->MainMenuUI->activeSelf()) gm->ShowMainMenu();
}

namespace {

constexpr std::string_view kStory = "story:";

// Why the command line cannot start this stage; empty when it can.
std::string Refusal(const Stages& s, const std::string& quoted) {
    if (s.Locked) return "stage " + quoted + " is locked";
    if (const GameManager* gm = GameManager::instance;
        s.StageType == Stages::Type::Bonus && gm && gm->bonusCoolDownData > 0)
        return "stage " + quoted + " is a bonus stage that opens again after " +
               std::to_string(gm->bonusCoolDownData) + " more cleared stages";
    if (s.StageType == Stages::Type::Boss && !s.stageTemplate)
        return "stage " + quoted + " is a boss stage whose arena is not in the game yet";
    return {};
}

// The stages the command line can start, as "story:1-4, story:6-14".
std::string PlayableStages(ember::Scene& scene) {
    std::vector<int> levels;
    if (ember::GameObject* root = scene.Find(kChaptersObject))
        for (ember::Transform* chapter : root->transform()->children())
            for (ember::Transform* t : chapter->children())
                if (Stages* s = t->gameObject()->GetComponent<Stages>();
                    s && SharesStoryNumbering(s->StageType) && Refusal(*s, {}).empty())
                    levels.push_back(s->Level);
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    std::string out;
    for (size_t i = 0; i < levels.size();) {
        size_t j = i;
        while (j + 1 < levels.size() && levels[j + 1] == levels[j] + 1) ++j;
        if (!out.empty()) out += ", ";
        out += std::string(kStory) + std::to_string(levels[i]);
        if (j > i) out += "-" + std::to_string(levels[j]);
        i = j + 1;
    }
    return out.empty() ? "none" : out;
}

}  // namespace

bool StartStageFromCommandLine(ember::Scene& scene, std::string_view stage, std::string& error) {
    const std::string quoted = ember::Quoted(stage);
    auto refuse = [&](const std::string& why) {
        error = why + " (stages: " + PlayableStages(scene) + ")";
        return false;
    };
    if (stage.substr(0, kStory.size()) != kStory)
        return refuse("unknown stage " + quoted + ", expected story:N");
    const std::string_view number = stage.substr(kStory.size());
    int level = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), level);
    if (ec != std::errc() || end != number.data() + number.size() || number.empty())
        return refuse("unknown stage " + quoted + ": " + ember::Quoted(number) + " is not a stage number");
    GameManager* gm = GameManager::instance;
    if (!gm) {
        error = "no game controller in the scene";
        return false;
    }
    Stages* s = FindStoryStage(scene, level);
    if (!s) return refuse("no stage named " + quoted + " in the story");
    if (std::string why = Refusal(*s, quoted); !why.empty()) return refuse(why);
    // A bonus stage starts its cool-down as its button would.
    if (s->StageType == Stages::Type::Bonus)
        gm->BonusGameSet(*s);
    else
        gm->GameSeedSet(*s);
    // The menu's start transition calls GameStart once it has played; from the
    // command line there is no menu to wait for.
    gm->GameStart();
    return true;
}

}  // namespace emberstep
