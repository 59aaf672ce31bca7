// ending_pictures OUT_DIR: pictures of the stage goal and of both clear
// sequences, for looking at them. Stage 1 is played headless; the game's ending
// is reached by calling the level of that run the last one.
#include <cstdio>
#include <string>

#include "app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputFrame.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"
#include "game/story/Ending.h"
#include "game/world/Souls.h"

namespace {

emberstep_app::Application* app = nullptr;
std::string out;

void Frames(int n) {
    for (int i = 0; i < n; ++i) app->RunFrame({});
}
void Seconds(float s) {
    Frames(int(s / app->frameTime() + 0.5f));
}
void Press() {
    ember::InputFrame f;
    f.Add(ember::InputEventType::KeyDown, ember::Input::KeyFromName("Space"));
    app->RunFrame(f);
    ember::InputFrame up;
    up.Add(ember::InputEventType::KeyUp, ember::Input::KeyFromName("Space"));
    app->RunFrame(up);
}
bool Shot(const char* name) {
    std::string error;
    const std::string path = out + "/" + name + ".png";
    if (!app->Screenshot(path, error)) {
        std::fprintf(stderr, "ending_pictures: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}
void ClearAt(emberstep::GameManager& gm, ember::Vec3 at) {
    gm.clearSoul->transform()->SetPosition(at);
    gm.clearSoul->SetActive(true);
    Frames(2);
    gm.clearSoul->GetComponent<emberstep::Souls>()->GameClear();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ending_pictures OUT_DIR\n");
        return 2;
    }
    out = argv[1];
    ember::Log::SetQuiet(true);
    emberstep_app::AppOptions o;
    o.headless = true;
    o.seed = 1;
    o.seedGiven = true;
    o.stage = "story:1";
    emberstep_app::Application a(o);
    app = &a;
    std::string error;
    if (!a.Init(error, true)) {
        std::fprintf(stderr, "ending_pictures: %s\n", error.c_str());
        return 1;
    }
    a.scene().random.Seed(1);
    a.scene().LoadSceneNow(0);
    if (!emberstep::StartStageFromCommandLine(a.scene(), o.stage, error)) {
        std::fprintf(stderr, "ending_pictures: %s\n", error.c_str());
        return 1;
    }
    emberstep::GameManager& gm = *emberstep::GameManager::instance;
    Seconds(1);
    // The goal over the hero's head, bobbing.
    const ember::Vec3 hero = gm.playerObject->transform()->position();
    gm.clearSoul->transform()->SetPosition(ember::Vec3{hero.x + 2.5f, hero.y + 3.5f, 0});
    gm.clearSoul->SetActive(true);
    Seconds(1.5f);
    bool ok = Shot("goal_1");
    Seconds(1.5f);
    ok = Shot("goal_2") && ok;
    // The stage clear.
    ClearAt(gm, gm.clearSoul->transform()->position());
    gm.playerObject->SetActive(false);
    Seconds(0.3f);
    ok = Shot("stage_clear_1") && ok;
    Seconds(1.0f);
    ok = Shot("stage_clear_2") && ok;
    Seconds(2.0f);

    // The game's ending, a few stars short, in the finest gear.
    gm.Level = emberstep::GameManager::kEndingLevel;
    gm.TotalStars = 120;
    gm.powerData = 3;
    gm.healthData = 7;
    ClearAt(gm, ember::Vec3{hero.x, hero.y + 6, 0});
    Seconds(0.3f);
    ok = Shot("ending_figure") && ok;
    Seconds(1.0f);
    ok = Shot("ending_lay") && ok;
    Seconds(1.8f);
    ok = Shot("ending_explosion") && ok;
    Seconds(1.2f);
    ok = Shot("ending_down") && ok;
    Seconds(2.5f);
    ok = Shot("ending_up") && ok;
    Seconds(2.5f);
    ok = Shot("ending_story") && ok;
    Seconds(2.6f);
    Press();
    Frames(2);
    ok = Shot("ending_condition") && ok;
    Seconds(2.6f);
    Press();
    Seconds(1);
    ok = Shot("ending_credits") && ok;
    Seconds(2.6f);
    Press();
    Frames(2);

    // The true ending, in the template's plain gear.
    gm.TotalStars = emberstep::Ending::kDefaultTrueEndingCondition;
    gm.powerData = 0;
    gm.healthData = 0;
    ClearAt(gm, ember::Vec3{hero.x, hero.y + 6, 0});
    Seconds(4.5f);
    ok = Shot("true_figure") && ok;
    Seconds(4.0f);
    ok = Shot("true_finale") && ok;
    Seconds(1.0f);
    ok = Shot("true_story") && ok;
    return ok ? 0 : 1;
}
