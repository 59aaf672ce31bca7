/*
 * Adds a "selection" object to the JSON dump, read from the GameManager singleton and from the
 * objects its chapters and stages point to. DumpState gathers the open windows, the chapters, the
 * hard-mode and endless lists and the bonus figures, and passes stage lists through StageList to
 * StageState. Nothing is modified, so the dump shows the menus as their last refresh left them.
 */
#include "game/menus/SelectionWindows.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "game/flow/Chapters.h"
#include "game/flow/GameManager.h"
#include "game/flow/Stages.h"

namespace emberstep {

namespace {

// Needs the parents active as well, which Set below does not ask; null counts as not shown.
bool Shown(const ember::GameObject* g) {
    return g && g->activeInHierarchy();
}

// A button's part as its button shows it, whether or not its window is open now.
bool Set(const ember::GameObject* g) {
    return g && g->activeSelf();
}

nlohmann::json StageState(const Stages& s) {
    nlohmann::json j;
    j["Level"] = s.Level;
    j["name"] = s.OtherName;
    j["locked"] = s.Locked;
    int stars = 0;
    for (const ember::GameObject* star : s.Stars) stars += Set(star) ? 1 : 0;
    j["stars"] = stars;
    // The score, price and outline keys exist for endless stages only, so a reader of the dump
    // must expect them to be absent elsewhere.
    if (s.StageType == StageData::Type::Endless) {
        j["BestScore"] = s.BestScore;
        j["Price"] = s.Price;
        if (s.OutLine) j["outline"] = Set(s.OutLine);
    }
    if (s.Light) j["light"] = Set(s.Light);
    return j;
}

nlohmann::json StageList(const std::vector<Stages*>& list) {
    nlohmann::json a = nlohmann::json::array();
    // Null entries are skipped, so a position in the dumped array can differ from the index in the
    // list.
    for (const Stages* s : list)
        if (s) a.push_back(StageState(*s));
    return a;
}

}  // namespace

void SelectionWindows::DumpState(nlohmann::json& out) const {
    const GameManager* gm = GameManager::instance;
    if (!gm) return;
    // Indexing creates the key, which is why the manager is checked first: without one the dump
    // gets no "selection" at all.
    nlohmann::json& sel = out["selection"];
    nlohmann::json shown = nlohmann::json::array();
    for (const ember::GameObject* w : windows)
        if (Shown(w)) shown.push_back(w->name());
    sel["shown"] = shown;
    nlohmann::json chapters = nlohmann::json::array();
    for (const Chapters* c : gm->Chapters) {
        if (!c) continue;
        chapters.push_back({{"ChapterNumber", c->ChapterNumber},
                            {"RequiredLevel", c->RequiredLevel},
                            {"open", c->IsOpen()},
                            {"locked", Set(c->Lock)},
                            {"stars", c->EarnedStars()},
                            {"maxStars", c->MaxStars()},
                            {"stages", StageList(c->Stages)}});
    }
    sel["chapters"] = chapters;
    // 0 stands for no chapter chosen.
    sel["selectedChapter"] = gm->CurrentSelectedChapter ? gm->CurrentSelectedChapter->ChapterNumber : 0;
    sel["alterStages"] = StageList(gm->AlterStages);
    sel["difficulties"] = StageList(gm->EndlessStages);
    sel["bonus"] = {{"remainingTime", gm->remainingTime},
                    {"coolDown", gm->bonusCoolDownData},
                    {"waiting", gm->currentBonusStage ? gm->currentBonusStage->OtherName : std::string()},
                    {"info", gm->BonusInfoText ? gm->BonusInfoText->text : std::string()}};
}

}  // namespace emberstep
