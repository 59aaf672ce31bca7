// The end of a run: the result panel, the booking of stars, unlocks and best
// scores, the doubling of a run's gems, and the teardown that credits them.
#include <charconv>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/services/App.h"
#include "engine/services/Localization.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/flow/GameManager.h"
#include "game/flow/ResultPanel.h"
#include "game/meta/AdsManager.h"
#include "game/world/FollowingCamera.h"
#include "game/world/Ghost.h"

namespace emberstep {

namespace {
constexpr int32_t kStageNumbersPerChapter = 15;
// A chapter's fifth stage is its bonus stage: unlocking walks over it.
constexpr int32_t kBonusStageRemainder = 5;
// A bonus or boss clear earns every star a story stage can.
constexpr int32_t kFullStars = 3;

constexpr float kGemTextRunTime = 0.5f;  // seconds the doubled gems take to appear
constexpr float kJackPotVolume = 1.5f;
// The counting sound: pitch 1.0 up to 2.0 in steps of 0.1, one step per 0.1 s.
constexpr int kGemCountSteps = 11;
constexpr float kGemCountWait = 0.1f;

// Where a finished run leaves what it used: far below anything a menu shows.
constexpr ember::Vec3 kCameraParking{0, -200, 0};
constexpr ember::Vec3 kHeroParking{0, -2500, 0};
constexpr ember::Vec3 kDeadEndParking{0, -250, 0};

constexpr float kMenuMusicPitch = 0.5f;

// The shortest text that reads back as the same float ("5000", "5000.5").
std::string ScoreText(float score) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, score);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string GemText(int32_t gems) {
    return " + " + std::to_string(gems);
}

// A text run: the new text is written over the old one from the left, evenly
// over the run; what it has not reached yet still shows the old text.
std::string TextRunAt(const std::string& from, const std::string& to, float progress) {
    const size_t n = size_t(float(to.size()) * ember::mathf::Clamp01(progress) + 0.5f);
    std::string s = to.substr(0, n);
    if (n < from.size()) s += from.substr(n);
    return s;
}

void SetShown(ember::GameObject* g, bool shown) {
    if (g && g->activeSelf() != shown) g->SetActive(shown);
}

void SetShown(ember::Component* c, bool shown) {
    if (c) SetShown(c->gameObject(), shown);
}
}  // namespace

int32_t GameManager::RecoveryPercent(int32_t killed, int32_t met) {
    if (met <= 0) return 100;
    // Exact halves are ties only in exact arithmetic: 119/200 in floats is a hair
    // off 0.595 and would round by that hair.
    const int64_t num = int64_t(killed) * 100;
    int64_t q = num / met;
    const int64_t twiceRest = (num % met) * 2;
    if (twiceRest > met || (twiceRest == met && q % 2 != 0)) ++q;
    return int32_t(q);
}

int32_t GameManager::StoryStars(int32_t percent) {
    return 1 + (percent >= kStarsForSecond ? 1 : 0) + (percent >= kStarsForThird ? 1 : 0);
}

int32_t GameManager::EndlessStars(float score) {
    int32_t n = 0;
    for (int32_t criterion : EndlessScoreCriteria) n += score > float(criterion) ? 1 : 0;
    return n;
}

bool GameManager::ResultFollowsEnding() const {
    return (CurrentGameMode == GameMode::Story || CurrentGameMode == GameMode::Boss) && Level == kEndingLevel;
}

void GameManager::TintResult(ember::Color color) {
    for (ember::UIImage* image : ResultImages)
        if (image) image->color = color;
    for (ember::Text* text : ResultTexts)
        if (text) text->color = color;
}

void GameManager::BookClear(int32_t n) {
    if (CurrentGameMode == GameMode::Story || CurrentGameMode == GameMode::Bonus ||
        CurrentGameMode == GameMode::Boss) {
        if (Level >= 1 && size_t(Level) <= starDatas.size()) {
            int32_t& stored = starDatas[size_t(Level - 1)];
            if (stored < n) stored = n;
        } else {
            ember::Log::Warning("GameManager: stage level " + std::to_string(Level) +
                                " has no star slot; its stars are not kept");
        }
        if (stageData == Level) {
            ++stageData;
            if (stageData % kStageNumbersPerChapter == kBonusStageRemainder) ++stageData;
        }
    }
    if (CurrentGameMode == GameMode::Endless) {
        float* best = EndlessBest(Level, runAssisted);
        if (best && RunScore >= *best) {
            *best = RunScore;
            // The ghost races the unassisted best alone; an assisted run is kept apart.
            if (ghost && !runAssisted) ghost->KeepBest(RunScore);
            Save();
        }
    }
    if (CurrentGameMode != GameMode::Bonus && Level >= stageData - BonusLevelLimit) --bonusCoolDownData;
}

void GameManager::ShowResult(bool CompleteLevel) {
    ember::Localization& loc = ember::Localization::Main();
    if (ResultGem) {
        ember::Tweens::Of(scene()).KillAll(ResultGem->gameObject());
        ResultGem->SetText(GemText(RunGems));
    }
    SetShown(NoStar, true);
    for (ember::UIImage* star : ResultStars) SetShown(star, false);

    std::string titleTerm;
    std::string title, score;
    if (CompleteLevel) {
        TintResult(PlayerColor.max);
        SetShown(NoStar, false);

        int32_t n = 0;
        switch (CurrentGameMode) {
            case GameMode::Story: {
                titleTerm = "Stage Clear !";
                const int32_t pct = RecoveryPercent(soulCount, maxSoulCount);
                score = loc.Get("Recovery") + " : " + std::to_string(pct) + "% (" +
                        std::to_string(soulCount) + "/" + std::to_string(maxSoulCount) + ")";
                n = StoryStars(pct);
                break;
            }
            case GameMode::Bonus:
                titleTerm = "GameOverBonus";
                n = kFullStars;
                break;
            case GameMode::Boss:
                titleTerm = "Stage Clear !";
                n = kFullStars;
                break;
            case GameMode::Endless:
                titleTerm = "GameOverEndless";
                score = loc.Get("Score") + " : " + emberstep::ScoreText(RunScore);
                n = EndlessStars(RunScore);
                break;
            default:
                break;
        }
        title = loc.Get(titleTerm);
        for (int32_t i = 0; i < n && size_t(i) < ResultStars.size(); ++i)
            SetShown(ResultStars[size_t(i)], true);

        BookClear(n);
    } else {
        TintResult(EnemyColor.max);
        titleTerm = "Game Over";
        title = loc.Get(titleTerm) + "...";
        score = loc.Get("Score") + " : " + emberstep::ScoreText(RunScore);
    }
    if (ResultTitle) ResultTitle->SetText(title);
    if (ResultScore) ResultScore->SetText(score);

    SetShown(DoubleMoneyButton, RunGems >= kDoubleMoneyGems);
    ShowAssistMark();
    Save();
    SetShown(ResultUI, true);
    if (resultPanel) resultPanel->Open(titleTerm, CompleteLevel && ResultFollowsEnding());
}

void GameManager::ClickDoubleMoneyButton() {
    // One doubling per result: the offer hides itself once taken.
    if (!DoubleMoneyButton || !DoubleMoneyButton->activeInHierarchy()) return;
    // The rewarded action is granted at once, and counted for the day.
    if (AdsManager* ads = AdsManager::instance)
        ads->ShowRewardedAd([this] { RewardDoubleMoney(); });
    else
        RewardDoubleMoney();
}

void GameManager::RewardDoubleMoney() {
    RunGems *= 2;
    if (ResultGem) {
        ember::Text* text = ResultGem;
        const std::string from = text->text, to = GemText(RunGems);
        ember::Tweens& tweens = ember::Tweens::Of(scene());
        tweens.KillAll(text->gameObject());
        tweens.Float(text->gameObject(), 0, 1, kGemTextRunTime,
                     [text, from, to](float t) { text->SetText(TextRunAt(from, to, t)); });
    }
    PlayerJackPotSound(kJackPotVolume);
    StartRoutine(GemPithecr());
    SetShown(DoubleMoneyButton, false);
    if (resultPanel) resultPanel->Refresh();
}

ember::Routine GameManager::GemPithecr() {
    for (int i = 0; i < kGemCountSteps; ++i) {
        // Tenths counted as whole numbers, so each pitch is the float nearest its tenth.
        PlayGemSound(float(10 + i) / 10.0f);
        co_await ember::WaitSeconds{kGemCountWait};
    }
}

void GameManager::ClickApplyResult(bool isEnd) {
    if (isEnd) {
        endingData = 1;
        if (mainCamera) mainCamera->StopCamera();
        StopLongVibration();
        StopAllBgm();
        if (BossBgm) BossBgm->loop = true;
        GameEnd();
        // Back to Ready here too: a boss run left in its mode keeps its arena in the
        // scene, and the next boss stage would stack a second one on it.
        CurrentGameMode = GameMode::Ready;
    } else {
        SetShown(ResultUI, false);
        if (mainCamera) mainCamera->StopCamera();
        StopLongVibration();
        GameEnd();
        switch (CurrentGameMode) {
            case GameMode::Story:
                if (hardModeSwitched)
                    ClickAlterStageSelectButton();
                else
                    ClickCurrentStageSelectButton();
                break;
            case GameMode::Bonus:
                ClickCurrentStageSelectButton();
                break;
            case GameMode::Boss:
                DisableEnabledObjects();
                ClickChapterSelectButton();
                break;
            case GameMode::Endless:
                ClickDifficultySelectButton();
                break;
            default:
                break;
        }
        CurrentGameMode = GameMode::Ready;
        if (RequestReview) {
            RequestReview = false;
            ember::App::Instance().RequestReview();
        }
    }
    Save();
}

void GameManager::ClickReturnButton() {
    if (!ReturnWarned) {
        if (WarningText) {
            WarningText->SetText(ember::Localization::Main().Get("Return To Main Menu?"));
            SetShown(WarningText, true);
        }
        ReturnWarned = true;
        return;
    }
    time().timeScale = 1;
    SetShown(PauseUI, false);
    CurrentGameMode = GameMode::Ready;
    StopAllBgm();
    if (mainCamera) mainCamera->StopCamera();
    StopLongVibration();
    allowInput = false;
    // A run left from the pause screen forfeits its gems, and nothing is saved.
    RunGems = 0;
    GameEnd();
}

void GameManager::GameEnd() {
    // The menus run at the game's own speed, whatever the run's assist.
    time().timeScale = 1;
    nextLevelHeight = 0;
    SetShown(tutorialText, false);
    currentStage = nullptr;

    if (mainCamera) {
        mainCamera->transform()->SetPosition(kCameraParking);
        mainCamera->SetTarget(nullptr, ember::Vec3{0, cameraFocus, -10});
    }

    SetShown(ResultUI, false);
    DisableEnabledObjects();
    SetShown(clearSoul, false);
    if (playerObject) {
        playerObject->transform()->SetPosition(kHeroParking);
        playerObject->SetActive(false);
    }
    if (deadEnd) {
        deadEnd->SetActive(false);
        deadEnd->transform()->SetPosition(kDeadEndParking);
    }
    if (mapCursor) mapCursor->transform()->SetPosition(ember::Vec3{0, 0, 0});

    RunScore = 0;
    maxSoulCount = 0;
    soulCount = 0;

    // The one place a run's gems reach the wallet.
    gemData += RunGems;
    RunGems = 0;

    if (BossBgm) BossBgm->pitch = kMenuMusicPitch;
    PlayBossBgm();
    for (ember::GameObject* g : BackGrounds) SetShown(g, false);
    for (ember::GameObject* g : BackParitcles) SetShown(g, false);

    ShowMainMenu();
    if (mainCamera) mainCamera->SetMainMenuCamera();
}

}  // namespace emberstep
