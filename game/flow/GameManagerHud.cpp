// The in-game display: hearts and face, gems, special charges and the flight
// gauge, the mode panels, the blinking hints, and the pause screen.
#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/services/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/flow/GameInput.h"
#include "game/flow/GameManager.h"
#include "game/meta/Tutorials.h"
#include "game/player/Player.h"

namespace emberstep {

namespace {
// The story track runs from -kMarkerHalfSpan to +kMarkerHalfSpan.
constexpr int32_t kMarkerSpan = 250;
constexpr float kMarkerHalfSpan = 125;
constexpr float kHintFlip = 0.5f;  // seconds between a hint's visibility flips
constexpr float kSecondsPerMinute = 60;

// Missing widgets are tolerated, and an object already in the wanted state is left alone, so
// callers that run again and again don't repeat the activation work.
void SetShown(ember::GameObject* g, bool shown) {
    if (g && g->activeSelf() != shown) g->SetActive(shown);
}

void SetText(ember::Text* t, std::string_view text) {
    if (t) t->SetText(text);
}

// Gives null both for a null object and for one without a parent, which SetShown then ignores.
ember::GameObject* ParentOf(ember::GameObject* g) {
    ember::Transform* p = g ? g->transform()->parent() : nullptr;
    return p ? p->gameObject() : nullptr;
}

// The stage's name as the player reads it; a stage without a term shows its own name.
std::string StageTitle(const Stages& stage) {
    ember::Localization& loc = ember::Localization::Main();
    const std::string term = "Levels/" + stage.OtherName;
    return loc.HasTerm(term) ? loc.Get(term) : stage.OtherName;
}
}  // namespace

// Below level 2 the text is empty, whatever the gauge holds. From 100 up the localized word
// replaces the number; below that the gauge is rounded to a whole percent, so 42.4 reads "42%".
std::string GameManager::WingText(float gauge, int32_t flyingLevel) {
    if (flyingLevel < 2) return {};
    if (gauge >= 100) return ember::Localization::Main().Get("Ready");
    // The default rounding mode rounds ties to the even neighbour (98.5 -> 98).
    return std::to_string(long(std::nearbyint(gauge))) + "%";
}

std::string GameManager::TimerString(float seconds) {
    const int total = int(seconds);
    const int m = total / int(kSecondsPerMinute);
    const int s = total - int(kSecondsPerMinute) * m;
    return std::to_string(m) + " : " + std::to_string(s);
}

// mapRepeat counts down, so the marker moves right as it falls. With a maximum of 6 the step is
// 250 / 5 = 50: mapRepeat 5 gives -125 and mapRepeat 0 gives 5 * 50 - 125 = 125. The step is a
// whole number, so a maximum of 4 uses 83 and ends at 124. A maximum below 2 takes the full span
// as its step, which keeps the division away from zero.
float GameManager::StoryMarkerX(int32_t maxMapRepeat, int32_t mapRepeat) {
    const int32_t step = maxMapRepeat < 2 ? kMarkerSpan : kMarkerSpan / (maxMapRepeat - 1);
    return float(step * (maxMapRepeat - mapRepeat - 1)) - kMarkerHalfSpan;
}

// The order of the tests matters: full health is settled first, then anything above half is
// Normal. With a maximum of 5, health 3 and 4 are Normal, while 1 and 2 lie under ceil(2.25) = 3
// and are Bad. With a maximum of 4, health 2 passes neither test and falls through to Normal, as
// does health 0.
GameManager::Face GameManager::FaceFor(int health, int maxHealth) {
    if (health == maxHealth) return Face::Good;
    if (float(maxHealth) * 0.5f < float(health) && health < maxHealth) return Face::Normal;
    if (health > 0 && float(health) < std::ceil(float(maxHealth) * 0.45f)) return Face::Bad;
    return Face::Normal;
}

bool GameManager::PauseShown() const {
    return PauseUI && PauseUI->activeSelf();
}

void GameManager::ShowRunHud() {
    SetShown(HudUI, true);
    SetShown(GameInput::Of(*this).PadUI, true);
    SetShown(PlayerHud, true);
    // The keys are listed for a desktop player until a touch shows the pads instead.
    SetShown(PCHud, desktopPlatform && !GameInput::Of(*this).touchSeen);
    if (PCHud)
        if (ember::Transform* attacks = PCHud->transform()->Find("AttackKeys"))
            SetShown(attacks->gameObject(), !(CurrentGameMode == GameMode::Story && Level == 1));
    // One mode panel; the boss bar waits for its boss.
    SetShown(StoryHud, CurrentGameMode == GameMode::Story);
    SetShown(bonusHud, CurrentGameMode == GameMode::Bonus);
    SetShown(endlessHud, CurrentGameMode == GameMode::Endless);
    SetShown(bossHud, false);
    // Only the story and bonus panels get a stage title here; in other modes both texts keep what
    // they last held.
    if (currentStage) {
        if (CurrentGameMode == GameMode::Story) SetText(mapText, StageTitle(*currentStage));
        if (CurrentGameMode == GameMode::Bonus) SetText(bonusMapText, StageTitle(*currentStage));
    }
}

// Without a player the gauge and the charges count as zero, so the buttons and hints are still
// brought up to date.
void GameManager::PlayerUIUpdate() {
    const float gauge = player ? player->flyingGauage : 0;
    const int specials = player ? player->specialAttackCount : 0;
    const float g = gauge / 100;
    const bool left = GameInput::Of(*this).currentHand == LeftHanded;

    ember::GameObject* special = left ? LeftSpecialAttackButton : RightSpecialAttackButton;
    ember::GameObject* wing = left ? LeftWingButton : RightWingButton;
    ember::UIImage* wingImage = left ? leftWingButtonImage : rightWingButtonImage;
    ember::Text* wingText = left ? leftWingButtonText : rightWingButtonText;
    // The buttons of the other hand sit in their own group, which follows the hand;
    // the first story stage, which teaches walking and jumping, shows neither, as
    // it hides the attack pads.
    const bool attacks = !(CurrentGameMode == GameMode::Story && Level == 1);
    SetShown(ParentOf(left ? LeftSpecialAttackButton : RightSpecialAttackButton), attacks);
    SetShown(ParentOf(left ? RightSpecialAttackButton : LeftSpecialAttackButton), false);

    SetShown(special, specials > 0);
    if (wingImage) wingImage->SetFill(g);
    SetText(wingText, WingText(gauge, flyingData));
    // At flyingData 1 the button is visible and its fill follows the gauge, but WingText leaves
    // its label empty.
    SetShown(wing, gauge > 0 || flyingData > 0);

    const std::string count = std::to_string(specials);
    for (ember::Text* t : SpecialButtonTexts) SetText(t, count);

    // All four hints go off before the current hand's are chosen, so a change of hand leaves none
    // showing on the old side.
    for (ember::GameObject* hint :
         {RightSpecialTutorial, LeftSpecialTutorial, RightFlyingTutorial, LeftFlyingTutorial})
        SetShown(hint, false);
    if (specials > 0 && !speicialTutorialData)
        SetShown(left ? LeftSpecialTutorial : RightSpecialTutorial, true);
    // g reaches 1 at gauge 100, the same point at which WingText switches to its ready word.
    if (g >= 1 && !flyingTutorialData) SetShown(left ? LeftFlyingTutorial : RightFlyingTutorial, true);

    // With no enabled player the face returns to Good and both texts go blank, while the health
    // bar keeps its last fill.
    if (player && player->enabled()) {
        const Face face = FaceFor(player->Health, player->maxHealth);
        SetShown(zaradiGood, face == Face::Good);
        SetShown(zaradiNormal, face == Face::Normal);
        SetShown(zaradiBad, face == Face::Bad);
        if (playerHealthUI)
            playerHealthUI->SetFill(player->maxHealth > 0 ? float(player->Health) / float(player->maxHealth)
                                                          : 0);
        SetText(gemText, std::to_string(RunGems));
        SetText(healthText, std::to_string(player->Health) + " / " + std::to_string(player->maxHealth));
    } else {
        SetShown(zaradiGood, true);
        SetShown(zaradiNormal, false);
        SetShown(zaradiBad, false);
        SetText(gemText, "");
        SetText(healthText, "");
    }
}

void GameManager::storyUIUpdate() {
    if (distanceHatUI)
        distanceHatUI->anchoredPosition = {StoryMarkerX(maxMapRepeatAmount, mapRepeatAmount), 0};
}

void GameManager::EndlessUIUpdate() {
    if (!ScoreText) return;
    // Every frame: written into a fixed buffer, so a steady score costs nothing.
    // The shortest text that reads back as the same score ("5000", "5000.5").
    char buffer[32];
    // to_chars writes no terminating zero, so the view's length has to come from the end pointer.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, RunScore);
    ScoreText->SetText(ec == std::errc() ? std::string_view(buffer, size_t(end - buffer))
                                         : std::string_view("0"));
}

void GameManager::bonusUIUpdate() {
    SetText(TimerText, TimerString(remainingTime));
}

void GameManager::bossUIUpdate(float HP, float MaxHp) {
    if (enemyHealthUI) enemyHealthUI->SetFill(MaxHp > 0 ? HP / MaxHp : 0);
}

// Both flags must be set, and both are cleared here, so a second press does nothing until
// ClickResumeButton sets them again.
void GameManager::ClickPauseButton() {
    if (!allowInput || !allowPause) return;
    allowInput = false;
    allowPause = false;
    SetShown(HudUI, false);
    SetShown(GameInput::Of(*this).PadUI, false);
    SetShown(PauseUI, true);
    if (WarningText) SetShown(WarningText->gameObject(), false);
    // Each pause starts unwarned, so ClickReturnButton has to warn again before a further press
    // leaves the run.
    ReturnWarned = false;
    time().timeScale = 0;
}

void GameManager::ClickResumeButton() {
    SetShown(HudUI, true);
    SetShown(PauseUI, false);
    SetShown(GameInput::Of(*this).PadUI, true);
    // The run's own speed comes back rather than a plain 1, since a run may be played at another
    // time scale.
    time().timeScale = RunTimeScale();
    allowInput = true;
    allowPause = true;
}

void GameManager::TutorialSetText() {
    if (!tutorialText) return;
    if (Tutorials* t = tutorialText->GetComponent<Tutorials>()) t->SetText();
}

void GameManager::TutorialBlinkRoutine() {
    StartRoutine(TutorialBlink());
}

// Blinking switches the text components, not the hint objects, so it doesn't disturb
// PlayerUIUpdate, which decides which hints are active. The array holds four because four hints
// are searched; those without a text are left out.
ember::Routine GameManager::TutorialBlink() {
    ember::Text* hints[4] = {};
    int n = 0;
    for (ember::GameObject* hint :
         {RightSpecialTutorial, LeftSpecialTutorial, RightFlyingTutorial, LeftFlyingTutorial})
        if (ember::Text* t = hint ? hint->GetComponentInChildren<ember::Text>(true) : nullptr) hints[n++] = t;
    // All texts start from the same state, so they flip in step from then on.
    for (int i = 0; i < n; ++i) hints[i]->SetEnabled(true);
    // The loop has no exit of its own. A second copy running beside it would flip the same texts
    // again and spoil the rhythm.
    for (;;) {
        for (int i = 0; i < n; ++i) hints[i]->SetEnabled(!hints[i]->enabled());
        co_await ember::WaitSeconds{kHintFlip};
    }
}

}  // namespace emberstep
