// The main menu: its windows, buttons, locks and outlines, the menu figure, and
// the upgrade shop.
#include <string>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/App.h"
#include "engine/services/Localization.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/flow/GameInput.h"
#include "game/flow/GameManager.h"
#include "game/menus/MainMenu.h"
#include "game/menus/Upgrades.h"
#include "game/meta/SaveData.h"
#include "game/world/Particles.h"

namespace emberstep {

namespace {

void Hide(ember::GameObject* g) {
    if (g && g->activeSelf()) g->SetActive(false);
}
// Accepts null, and touches the object only when its state differs, so repeated calls do not
// switch it again.
void Show(ember::GameObject* g, bool shown = true) {
    if (g && g->activeSelf() != shown) g->SetActive(shown);
}

// A button and its lock: the lock stands exactly where the button is hidden.
void ShowLocked(ember::GameObject* button, ember::GameObject* lock, bool shown) {
    Show(button, shown);
    Show(lock, !shown);
}

// Sets a one-time flag of a menu button; true when it was still unset.
bool FirstUse(int32_t& flag) {
    if (flag != 0) return false;
    flag = 1;
    return true;
}

}  // namespace

// The click handlers below call this before they open their own window. A new window has to join
// one of these lists, or it stays up underneath the next one.
void GameManager::CloseAllUI() {
    Hide(MainMenuUI);
    Hide(CurrentSelectedChapterArea);
    for (ember::GameObject* w : {ChapterSelectUI, DifficultySelectUI, HardModeStageSelectUI, BonusUI,
                                 UpgradeUI, ColorUI, OptionsUI, CreditUI, ExtrasUI})
        Hide(w);
    for (ember::GameObject* w : {HudUI, PCHud, StoryHud, bonusHud, endlessHud, bossHud}) Hide(w);
    Hide(GameInput::Of(*this).PadUI);
    for (ember::GameObject* w : {InfoUI, KeyBoardUI, GamePadUI, GuideUI, HardModeSwitchUI, ModeLockedUI,
                                 SubscribeUI, ExitUI, ResetUI, CloudUI})
        Hide(w);
    Hide(ControlsUI);
}

// The full entry into the menu: besides the refresh it plays the appearing animation and rewrites
// the gem and star totals. ClickMenuBackButton returns to the menu without these.
void GameManager::ShowMainMenu() {
    CloseAllUI();
    MainMenuUIUpdate();
    Show(MainMenuUI);
    if (MainMenuAnimator) {
        MainMenuTrigger(MainMenu::kAppear);
        const int variant = scene().random.cosmetic.Range(0, 2);
        MainMenuAnimator->SetInteger(MainMenu::kRand, variant);
    }
    if (gemCurrencyText) gemCurrencyText->SetText(std::to_string(gemData));
    SetStar();
    MainMenuDidoredUpdate();
    if (starCurrencyText)
        starCurrencyText->SetText(
            ember::Localization::Main().Get("Star Total", {{"0", std::to_string(TotalStars)}}));
}

// Sets buttons, locks and outlines from the progress data. It does not show the menu window
// itself, so it can also run while another window is open, as Upgrade does after a purchase.
void GameManager::MainMenuUIUpdate() {
    Show(OtherLogo);
    if (gameCamera) gameCamera->backgroundColor = ember::Color{0, 0, 0, 1};
    if (Wind) {
        Wind->settings.simulationSpeed = 1;
        Show(Wind->gameObject());
    }
    if (Fountain) {
        Fountain->settings.simulationSpeed = 5;
        Fountain->settings.maxParticles = 50;
    }

    Show(StartButton);
    Show(StartLock, false);
    // An outline marks a button whose flag is still 0. FirstUse sets the flag on the first click,
    // and the outline goes the next time this method runs.
    Show(StartOutLine, startButtonData == 0);

    // Stage 0 is already enough: only a negative stageData keeps the shop locked.
    const bool upgradeShown = stageData >= 0;
    ShowLocked(UpgradeButton, UpgradeLock, upgradeShown);
    bool affordable = false;
    for (size_t i = 0; i < UpgradeButtons.size(); ++i) {
        Upgrades* u = UpgradeButtons[i];
        if (!u) continue;
        // The entry is refreshed before it is asked for its next level and price.
        u->SetUpgrade();
        // The last entry is the refund, which never calls for attention.
        if (i + 1 < UpgradeButtons.size() && u->HasNextLevel() && u->NextPrice() <= gemData)
            affordable = true;
    }
    // Lit only when the shop is open and at least one upgrade can be paid for; a price equal to
    // the gems held counts as affordable.
    Show(UpgradeOutLine, upgradeShown && affordable);

    Show(InfoGroup, false);

    ShowLocked(ColorButton, ColorLock, stageData > kColorOpensAfter);
    Show(ColorOutLine, colorButtonData == 0);

    ShowLocked(EndlessButton, EndlessLock, stageData > kFinalStoryStage);
    Show(EndlessOutLine, endlessButtonData == 0);

    // The outline stays until the social-reward window has been opened.
    ShowLocked(ExtrasButton, ExtrasLock, stageData > kFinalStoryStage);
    Show(ExtrasOutLine, subscribeButtonData == 0);

    if (endingData == 1) {
        for (ember::GameObject* w : trueEndingWings) Show(w);
        if (Wind) Wind->settings.startColor = {PlayerColor.max, PlayerColor.max};
    }
}

void GameManager::MainMenuDidoredUpdate() {
    bool face = false, hat = false;
    switch (healthData) {
        case 3:
        case 4:
            face = true, hat = true;
            break;
        case 5:
            face = true, hat = false;
            break;
        case 6:
        case 7:
            face = false, hat = false;
            break;
        default:
            return;
    }
    Show(mainMenuDidoredFace, face);
    Show(mainMenuDidoredHelm, !face);
    Show(mainMenuDidoredHat, hat);
    Show(mainMenuDidoredHatHelm, !hat);
}

void GameManager::ShowOtherLogo(bool shown) {
    Show(OtherLogo, shown);
}

// Without an animator nothing happens at all, so menuStartPending is not set either.
void GameManager::MainMenuTrigger(const char* trigger) {
    if (!MainMenuAnimator) return;
    // A trigger left from before (the menu shown in the same frame a stage is
    // chosen) must not play over this one.
    for (const char* other : {MainMenu::kAppear, MainMenu::kGameStart})
        if (std::string_view(other) != trigger) MainMenuAnimator->ResetTrigger(other);
    MainMenuAnimator->SetTrigger(trigger);
    // Compared as text, because two equal names need not share one address.
    if (std::string_view(trigger) == MainMenu::kGameStart) menuStartPending = true;
}

// ---- navigation ----

void GameManager::ClickStartButton() {
    CloseAllUI();
    // The flag is set before the save, so it is part of what gets stored. Later clicks find it set
    // and save nothing.
    if (FirstUse(startButtonData)) Save();
    for (Upgrades* u : UpgradeButtons)
        if (u) u->SetUpgrade();
    if (hardModeSwitched)
        ClickAlterStageSelectButton();
    else
        ClickChapterSelectButton();
}

void GameManager::ClickExtrasButton() {
    CloseAllUI();
    if (FirstUse(extrasButtonData)) Save();
    Show(ExtrasUI);
}

void GameManager::ClickSubscribeButton() {
    CloseAllUI();
    if (FirstUse(subscribeButtonData)) Save();
    Show(SubscribeUI);
}

void GameManager::ClickAlterSwitchButton() {
    CloseAllUI();
    Show(ModeLockedUI);
}

void GameManager::ClickAchievementButton() {
    CloseAllUI();
    Show(ModeLockedUI);
}

void GameManager::ClickInfoButton() {
    CloseAllUI();
    Show(InfoUI);
}

void GameManager::ClickKeyboardInfoButton() {
    CloseAllUI();
    // The keyboard and gamepad pages share this flag: whichever opens first sets it and saves.
    if (FirstUse(infoButtonData)) Save();
    Show(KeyBoardUI);
}

void GameManager::ClickGamePadInfoButton() {
    CloseAllUI();
    if (FirstUse(infoButtonData)) Save();
    Show(GamePadUI);
    Hide(XBoxPad);
    Hide(PsPad);
}

void GameManager::ClickGuideButton() {
    CloseAllUI();
    Show(GuideUI);
}

void GameManager::ClickCreditButton() {
    CloseAllUI();
    Show(CreditUI);
}

void GameManager::ClickResetButton() {
    CloseAllUI();
    Show(ResetUI);
}

void GameManager::ClickGameExitButton() {
    CloseAllUI();
    Show(ExitUI);
}

void GameManager::ClickMenuBackButton() {
    CloseAllUI();
    MainMenuUIUpdate();
    Show(MainMenuUI);
}

// One step back for the menus, working only in Ready mode while game input is off. The tests run
// in order and the first shown window decides. From the main menu it opens the exit prompt, and
// from the prompt it returns to the menu, so repeated presses alternate between the two.
void GameManager::MenuBackOut() {
    if (CurrentGameMode != GameMode::Ready || allowInput) return;
    auto shown = [](const ember::GameObject* g) { return g && g->activeSelf(); };
    // The results must be left through their own buttons, which credit the run.
    if (shown(ResultUI) || GameOverShown()) return;
    // The cloud, reset and social-reward windows answer Escape and B themselves
    // (back to the Extras window, and not while a reward, reset or restart runs).
    if (shown(CloudUI) || shown(ResetUI) || shown(SubscribeUI)) return;
    if (shown(ExitUI)) {
        ClickMenuBackButton();
    } else if (shown(MainMenuUI)) {
        ClickGameExitButton();
    } else if (shown(CurrentSelectedChapterArea)) {
        // From a chapter's stages the way back is the chapter list, not the main menu.
        ClickChapterSelectButton();
    } else if (shown(ControlsUI)) {
        // The controls were opened from the options, so they return there, with the selection
        // restored.
        ClickControlsBackButton();
    } else {
        // Any other window, or none at all: the way home is the main menu.
        ClickMenuBackButton();
    }
}

void GameManager::ClickExitButton() {
    ember::App::Instance().Quit();
}

namespace {
// Where a menu button stands in the world, for an effect to burst there; the
// camera's focus when the button is not on screen.
ember::Vec3 WorldPointOf(ember::Scene& scene, const ember::Camera* camera, ember::GameObject* button) {
    // Left unset, since it is read only after ButtonCenter has returned true and filled it.
    ember::Vec2 screen;
    if (camera && button && ember::EventSystem::Get(scene).ButtonCenter(button->name(), screen))
        return camera->ScreenToWorld(screen, 0);
    // Only x and y come from the camera; z is 0 as in the case above, so the effect stays in the
    // same plane. Without a camera the origin is used.
    if (camera) return ember::Vec3{camera->transform()->position().xy(), 0};
    return {};
}
}  // namespace

void GameManager::ClickSwitchYesButton() {
    hardModeSwitched = !hardModeSwitched;
    Save();
    // Kept in memory only: the Start outline comes back, and is stored with the next save.
    startButtonData = 0;
    PlayExplosionSound(1);
    PlayerJackPotSound(1);
    if (Particles* fx = SpawnEffect(WorldPointOf(scene(), gameCamera, StartButton)))
        fx->SetParticle(200, 20, {PlayerColor.max, PlayerColor.max}, 200, HeroCircleSprite(), false, 0,
                        false);
    // Comes after the flag is cleared, because it runs MainMenuUIUpdate, which shows the Start
    // outline only when it reads 0.
    ClickMenuBackButton();
}

// ---- upgrades ----

void GameManager::ClickUpgradeButton() {
    CloseAllUI();
    // No purchase is offered on opening; the text asks the player to pick an upgrade first.
    Hide(BuyButton);
    if (!UpgradeButtons.empty() && UpgradeButtons.front() && UpgradeButtons.front()->Info)
        UpgradeButtons.front()->Info->SetText(ember::Localization::Main().Get("Please Select An Upgrade"));
    for (Upgrades* u : UpgradeButtons)
        if (u) u->SetUpgrade();
    Show(UpgradeUI);
}

// Buys the selected upgrade, or runs the refund, which passes through the same price check. No
// selection or no next level ends it silently; too few gems give only a sound, and the selection
// stays.
void GameManager::Upgrade() {
    Upgrades* u = SelectedUpgrade;
    if (!u || !u->HasNextLevel()) return;
    // Read once, before any level changes, so the check and the deduction use the same number.
    // With 100 gems a price of 100 is accepted and leaves 0.
    const int32_t price = u->NextPrice();
    if (gemData < price) {
        PlayGemSound(0.25f);
        return;
    }
    // Paid before the switch, so a refund adds its sum to the balance that is left after its own
    // price.
    gemData -= price;
    switch (u->upType) {
        case Upgrades::UpgradeType::Heart:
            ++healthData;
            // The menu figure depends on healthData, so it is redrawn once that has gone up.
            MainMenuDidoredUpdate();
            break;
        case Upgrades::UpgradeType::Attack:
            ++powerData;
            MainMenuDidoredUpdate();
            break;
        case Upgrades::UpgradeType::Special:
            ++specialData;
            break;
        case Upgrades::UpgradeType::Flying:
            ++flyingData;
            break;
        case Upgrades::UpgradeType::Refund:
            RefundAll();
            break;
    }
    ember::Localization& loc = ember::Localization::Main();
    if (u->Info)
        u->Info->SetText(
            loc.Get(u->upType == Upgrades::UpgradeType::Refund ? "Refund Complete" : "Upgrade Complete!"));
    Hide(BuyButton);
    if (Particles* fx = SpawnEffect(WorldPointOf(scene(), gameCamera, u->gameObject())))
        fx->SetParticle(150, 10, PlayerColor, 25, HeroCircleSprite(), false, 0, false);
    PlayerJackPotSound(1);

    // With the selection cleared, another call returns at the first test until an upgrade is
    // selected again, so one choice cannot be charged twice.
    SelectedUpgrade = nullptr;
    if (gemCurrencyText) gemCurrencyText->SetText(std::to_string(gemData));
    // Gems and levels are final here, so the locks and the upgrade outline are worked out from the
    // new balance before the entries refresh.
    MainMenuUIUpdate();
    for (Upgrades* e : UpgradeButtons)
        if (e) e->SetUpgrade();
    // Saved last, so the spent gems and the gained level reach the record together.
    Save();
}

// Adds up what the reached levels cost, resets them and credits the sum. It does not save; Upgrade
// does that when it finishes.
void GameManager::RefundAll() {
    int32_t refund = 0;
    for (Upgrades* u : UpgradeButtons) {
        if (!u) continue;
        // The price list is replaced before the sum, so the refund is counted by MobilePrice. The
        // refund entry gets the list too, but adds nothing to the sum.
        u->CurrentPrice = u->MobilePrice;
        if (u->upType == Upgrades::UpgradeType::Refund) continue;
        const int32_t level = Upgrades::LevelOf(u->upType, *this);
        // Counts the first `level` prices: with 10, 20, 30 and level 2 the entry returns 30. A
        // level beyond the end of the list adds only the prices that exist.
        for (int32_t k = 0; k < level && size_t(k) < u->CurrentPrice.size(); ++k)
            refund += u->CurrentPrice[size_t(k)];
    }
    // Reset only after the loop, since LevelOf is handed this manager to find the levels. Health
    // and power go back to their starting values, not to zero.
    healthData = SaveData::kFirstHealth;
    powerData = SaveData::kFirstPower;
    specialData = 0;
    flyingData = 0;
    gemData += refund;
    // Follows the health reset, so the figure returns to its starting look.
    MainMenuDidoredUpdate();
    if (gemCurrencyText) gemCurrencyText->SetText(std::to_string(gemData));
    for (Upgrades* u : UpgradeButtons)
        if (u) u->SetUpgrade();
}

}  // namespace emberstep
