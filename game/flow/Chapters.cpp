#include "game/flow/Chapters.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/flow/Stages.h"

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
    return gm && RequiredLevel < gm->stageData;
}

void Chapters::SetChapter() {
    const bool open = IsOpen();
    Show(NameText, open);
    Show(Lock, !open);
    Show(LockText, !open);
}

void Chapters::ClickChapter() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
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
    Show(OutLine, gm && gm->upgradeWithinReach && gm->upgradeWithinReach());
}

}  // namespace emberstep
