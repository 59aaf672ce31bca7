// Choosing what to play: chapters, stages, the alternative list and the endless
// difficulties; the bonus screen and the timer of bonus runs; endless starts.
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/services/Localization.h"
#include "engine/ui/Text.h"
#include "game/flow/Chapters.h"
#include "game/flow/GameManager.h"
#include "game/world/Ghost.h"

namespace emberstep {

namespace {

void Show(ember::GameObject* g, bool shown) {
    if (g) g->SetActive(shown);
}

// Replaces every "{[Name]}" of the text by the value.
void Fill(std::string& text, std::string_view placeholder, const std::string& value) {
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

}  // namespace

void GameManager::ClickChapterSelectButton() {
    CloseAllUI();
    for (emberstep::Chapters* c : Chapters)
        if (c) c->SetChapter();
    Show(ChapterSelectUI, true);
}

void GameManager::ClickAlterStageSelectButton() {
    CloseAllUI();
    for (Stages* s : AlterStages)
        if (s) s->SetStage();
    Show(HardModeStageSelectUI, true);
}

void GameManager::ClickCurrentStageSelectButton() {
    if (!CurrentSelectedChapter) {
        // A bonus run started from the command line returns here with no chapter
        // chosen: the chapter choice stands in for the stage window.
        ClickChapterSelectButton();
        return;
    }
    CloseAllUI();
    CurrentSelectedChapter->SetChapterStages();
    CurrentSelectedChapterArea = CurrentSelectedChapter->Area;
    Show(CurrentSelectedChapterArea, true);
}

void GameManager::ClickDifficultySelectButton() {
    CloseAllUI();
    if (endlessButtonData == 0) {
        endlessButtonData = 1;
        Save();
    }
    for (Stages* s : EndlessStages)
        if (s) s->SetStage();
    Show(DifficultySelectUI, true);
}

void GameManager::BonusGameSet(Stages& bonus) {
    CloseAllUI();
    Show(BonusUI, true);
    currentBonusStage = &bonus;
    PlayGemSound(kChosenPitch);
    if (bonusCoolDownData > 0) {
        BonusUIUpdate();
        return;
    }
    bonusCoolDownData = kBonusCoolDownRuns;
    GameSeedSet(*currentBonusStage);
    currentBonusStage = nullptr;
}

void GameManager::BonusUIUpdate() {
    if (bonusCoolDownData <= 0) {
        // With no stage waiting there is no run to rest the bonus for.
        if (!currentBonusStage) return;
        bonusCoolDownData = kBonusCoolDownRuns;
        Stages* bonus = currentBonusStage;
        currentBonusStage = nullptr;
        GameSeedSet(*bonus);
        return;
    }
    Show(ADButtonForBonusTime, false);
    if (!BonusInfoText) return;
    std::string text = ember::Localization::Main().Get("Bonus Time Not Ready");
    Fill(text, "{[Times]}", std::to_string(bonusCoolDownData));
    Fill(text, "{[LevelA]}", std::to_string(stageData - BonusLevelLimit));
    Fill(text, "{[LevelB]}", std::to_string(stageData));
    BonusInfoText->text = text;
}

void GameManager::EndlessGameSet(const std::vector<Stages*>& endless) {
    if (endless.empty()) {
        ember::Log::Warning("GameManager: an endless difficulty without stages; not started");
        PlayGemSound(kRefusedPitch);
        return;
    }
    selectedEndlessStages = endless;
    if (ghost) {
        // An endless pool holds stages of its own difficulty only: the first one's Level names it.
        std::vector<std::string> names;
        for (const Stages* s : endless) names.push_back(s ? s->OtherName : std::string());
        ghost->SeedRun(endless.front()->Level, names);
    }
    const int pick = scene().random.generation.Range(0, int(selectedEndlessStages.size()));
    Stages* s = selectedEndlessStages[size_t(pick)];
    currentStage = s;
    GameSeedSet(*s);
}

void GameManager::BonusTimeInvoke() {
    remainingTime -= 1;
    bonusUIUpdate();
    BgmPitchChange(1 + (float(kBonusRunSeconds) - remainingTime) * kBonusPitchPerSecond);
    const bool heroActive = playerObject && playerObject->activeInHierarchy();
    if (remainingTime != 0 && heroActive) return;
    if (heroActive && clearSoul) {
        // Time is up: the goal comes to the hero, who reaches it at once.
        mapRepeatAmount = 0;
        clearSoul->SetActive(true);
        clearSoul->transform()->SetPosition(playerObject->transform()->position());
    }
    CancelInvoke("BonusTimeInvoke");
}

}  // namespace emberstep
