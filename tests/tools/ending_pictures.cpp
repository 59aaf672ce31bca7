// ending_pictures OUT_DIR: pictures of the stage goal and of both clear
// sequences, for looking at them. Stage 1 is played headless for the goal and the
// stage clear; each of the game's endings is reached as a player reaches it, in a
// run of its own (no result panel of an earlier clear left open over it): the
// Magician of stage 45 woken, beaten, and its last soul touched.
#include <cstdio>
#include <string>

#include "app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputFrame.h"
#include "game/bosses/MagicianBoss.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"
#include "game/flow/ResultPanel.h"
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
// A picture of the game's ending, which plays with no result panel over it (the
// panel follows it); false, with a message, when one is open.
bool EndingShot(const char* name) {
    const emberstep::GameManager* gm = emberstep::GameManager::instance;
    const bool covered = gm && gm->resultPanel && gm->resultPanel->gameObject()->activeInHierarchy();
    if (covered) std::fprintf(stderr, "ending_pictures: %s: a result panel is open over the ending\n", name);
    return Shot(name) && !covered;
}
void ClearAt(emberstep::GameManager& gm, ember::Vec3 at) {
    gm.clearSoul->transform()->SetPosition(at);
    gm.clearSoul->SetActive(true);
    Frames(2);
    gm.clearSoul->GetComponent<emberstep::Souls>()->GameClear();
}

// A fresh game scene with `stage` started, as from the command line.
emberstep::GameManager* StartRun(const std::string& stage) {
    app->scene().random.Seed(1);
    app->scene().LoadSceneNow(0);
    std::string error;
    if (!emberstep::StartStageFromCommandLine(app->scene(), stage, error)) {
        std::fprintf(stderr, "ending_pictures: %s\n", error.c_str());
        return nullptr;
    }
    return emberstep::GameManager::instance;
}

// Stage 45 from its start to the moment the hero touches the last soul: the
// Magician woken at its wake line, its opening played, the last blow struck, the
// fall watched to its end. `stars` is the record the ending reads its variant
// from, `power` and `health` the gear the hero wears in it.
bool PlayToTheLastSoul(int32_t stars, int32_t power, int32_t health) {
    emberstep::GameManager* gm = StartRun("story:45");
    if (!gm) return false;
    const ember::GameObject* arena = gm->bossArena.Get();
    emberstep::MagicianBoss* boss =
        arena ? arena->GetComponentInChildren<emberstep::MagicianBoss>(true) : nullptr;
    if (!boss) {
        std::fprintf(stderr, "ending_pictures: stage 45 has no Magician\n");
        return false;
    }
    gm->TotalStars = stars;
    gm->powerData = power;
    gm->healthData = health;
    const ember::Vec3 hall = arena->transform()->position();
    using Phase = emberstep::MagicianBoss::Phase;
    gm->playerObject->transform()->SetPosition(ember::Vec3{hall.x - 12, hall.y - 5, 0});
    for (int i = 0; i < 60 * 121 && boss->phase() != Phase::Fighting; ++i) Frames(1);
    boss->Health = 1;
    boss->isInvincible = false;
    boss->TakeDamage(1);
    for (int i = 0; i < 60 * 121 && boss->phase() != Phase::Gone; ++i) Frames(1);
    if (boss->phase() != Phase::Gone || !gm->clearSoul->activeInHierarchy()) {
        std::fprintf(stderr, "ending_pictures: the Magician's fall left no soul\n");
        return false;
    }
    Seconds(0.5f);
    gm->playerObject->transform()->SetPosition(gm->clearSoul->transform()->position());
    for (int i = 0; i < 121 && gm->clearSoul->activeInHierarchy(); ++i) Frames(1);
    if (gm->clearSoul->activeInHierarchy()) {
        std::fprintf(stderr, "ending_pictures: the hero did not take the last soul\n");
        return false;
    }
    return true;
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
    emberstep::GameManager* first = StartRun(o.stage);
    if (!first) return 1;
    emberstep::GameManager& gm = *first;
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
    if (!PlayToTheLastSoul(120, 3, 7)) return 1;
    Seconds(0.3f);
    ok = EndingShot("ending_figure") && ok;
    Seconds(1.0f);
    ok = EndingShot("ending_lay") && ok;
    Seconds(1.8f);
    ok = EndingShot("ending_explosion") && ok;
    Seconds(1.2f);
    ok = EndingShot("ending_down") && ok;
    Seconds(2.5f);
    ok = EndingShot("ending_up") && ok;
    Seconds(2.5f);
    ok = EndingShot("ending_story") && ok;
    Seconds(2.6f);
    Press();
    Frames(2);
    ok = EndingShot("ending_condition") && ok;
    Seconds(2.6f);
    Press();
    Seconds(1);
    ok = EndingShot("ending_credits") && ok;
    Seconds(2.6f);
    Press();
    Seconds(3);
    ok = Shot("ending_result") && ok;
    if (!emberstep::GameManager::instance->resultPanel->gameObject()->activeInHierarchy()) {
        std::fprintf(stderr, "ending_pictures: no result panel after the ending\n");
        ok = false;
    }

    // The true ending, in the template's plain gear.
    if (!PlayToTheLastSoul(emberstep::Ending::kDefaultTrueEndingCondition, 0, 0)) return 1;
    Seconds(4.5f);
    ok = EndingShot("true_figure") && ok;
    Seconds(4.0f);
    ok = EndingShot("true_finale") && ok;
    Seconds(1.0f);
    ok = EndingShot("true_story") && ok;
    return ok ? 0 : 1;
}
