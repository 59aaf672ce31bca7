/*
 * Shows a chapter as open or locked, sums its stars and handles its selection. SetChapter
 * refreshes the chapter's own entry, while ClickChapter records the choice in the GameManager and
 * then has SetChapterStages refresh the stages and the upgrade button. IsOpen decides for both, so
 * the display and the click follow the same rule.
 */
#include "game/flow/Chapters.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/flow/StageCatalog.h"
#include "game/flow/Stages.h"
#include "game/meta/SaveData.h"

namespace emberstep {

namespace {
void Show(ember::GameObject* g, bool shown) {
    if (g) g->SetActive(shown);
}
void Show(ember::Text* t, bool shown) {
    if (t) t->gameObject()->SetActive(shown);
}
}  // namespace

bool Chapters::IsOpen() const {
    const GameManager* gm = GameManager::instance;
    // The comparison is strict: a RequiredLevel of 10 opens at stageData 11, not at 10.
    return gm && RequiredLevel < gm->stageData;
}

// Levels count from 1 and the star records from 0, so level 1 reads entry 0. Stages outside the
// story numbering or beyond the records add nothing.
int32_t Chapters::EarnedStars() const {
    const GameManager* gm = GameManager::instance;
    if (!gm) return 0;
    int32_t n = 0;
    for (const emberstep::Stages* s : Stages)
        if (s && SharesStoryNumbering(s->StageType) && s->Level >= 1 &&
            size_t(s->Level) <= gm->starDatas.size())
            n += gm->starDatas[size_t(s->Level - 1)];
    return n;
}

int32_t Chapters::MaxStars() const {
    int32_t n = 0;
    for (const emberstep::Stages* s : Stages)
        if (s && SharesStoryNumbering(s->StageType)) n += SaveData::kMaxStars;
    return n;
}

void Chapters::SetChapter() {
    const bool open = IsOpen();
    Show(NameText, open);
    if (StarText) StarText->text = std::to_string(EarnedStars()) + " / " + std::to_string(MaxStars());
    // The parent object is switched, not just the text, so everything under it hides too.
    Show(StarText ? StarText->transform()->parent()->gameObject() : nullptr, open);
    Show(Lock, !open);
    Show(LockText, !open);
}

void Chapters::ClickChapter() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    // A locked chapter only plays the refusal sound and leaves the current selection as it was.
    if (!IsOpen()) {
        gm->PlayGemSound(GameManager::kRefusedPitch);
        return;
    }
    gm->CurrentSelectedChapter = this;
    gm->CurrentSelectedChapterArea = Area;
    gm->PlayGemSound(GameManager::kChosenPitch);
    gm->ClickCurrentStageSelectButton();
    SetChapterStages();
}

void Chapters::SetChapterStages() {
    const GameManager* gm = GameManager::instance;
    for (emberstep::Stages* s : Stages)
        if (s) s->SetStage();
    Show(UpgradeButton, gm && gm->stageData >= 0);
    OutLineUpdate();
}

void Chapters::OutLineUpdate() {
    const GameManager* gm = GameManager::instance;
    // The callback is checked for being set before it is called; without one the outline stays
    // hidden.
    Show(OutLine, gm && gm->upgradeWithinReach && gm->upgradeWithinReach());
}

}  // namespace emberstep
