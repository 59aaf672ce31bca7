// The main menu's locks, outlines and figure, its navigation, the hard-mode
// switch, and the menu's start animation beginning a run.
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/flow/GameEntry.h"
#include "game/menus/MainMenu.h"
#include "game/menus/Upgrades.h"
#include "game/meta/LocalizationReplacer.h"
#include "tests/game/flow/GameFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

bool Shown(const ember::GameObject* g) {
    return g && g->activeInHierarchy();
}

nlohmann::json Dump(ember::Scene& scene) {
    nlohmann::json j;
    scene.Dump(j);
    return j["menu"];
}

struct LockCase {
    const char* name;
    int32_t stageData;
    int32_t startFlag, colorFlag, endlessFlag, extrasFlag, subscribeFlag;
    // shown / lock / outline of Start, Colour, Endless, Extras
    bool start, startOutline;
    bool color, colorOutline;
    bool endless, endlessOutline;
    bool extras, extrasOutline;
};

class MenuLocks : public GameFixture, public ::testing::WithParamInterface<LockCase> {};

TEST_P(MenuLocks, ButtonsOpenWithTheStoryAndOutlinesMarkWhatIsNew) {
    const LockCase& c = GetParam();
    gm->stageData = c.stageData;
    gm->startButtonData = c.startFlag;
    gm->colorButtonData = c.colorFlag;
    gm->endlessButtonData = c.endlessFlag;
    gm->extrasButtonData = c.extrasFlag;
    gm->subscribeButtonData = c.subscribeFlag;
    gm->ShowMainMenu();
    const nlohmann::json b = Dump(scene)["buttons"];
    auto expect = [&](const char* name, bool shown, bool outline) {
        EXPECT_EQ(b[name]["shown"], shown) << name;
        EXPECT_EQ(b[name]["lock"], !shown) << name;
        // A hidden button hides its outline with it.
        EXPECT_EQ(b[name]["outline"], shown && outline) << name;
    };
    expect("Start", c.start, c.startOutline);
    expect("Upgrade", true, b["Upgrade"]["outline"]);
    expect("Colour", c.color, c.colorOutline);
    expect("Endless", c.endless, c.endlessOutline);
    expect("Extras", c.extras, c.extrasOutline);
}

INSTANTIATE_TEST_SUITE_P(
    Progress, MenuLocks,
    ::testing::Values(
        LockCase{"fresh", 1, 0, 0, 0, 0, 0, true, true, false, true, false, true, false, true},
        LockCase{"stage4", 4, 1, 0, 0, 0, 0, true, false, false, true, false, true, false, true},
        LockCase{"stage5", 5, 1, 0, 0, 0, 0, true, false, true, true, false, true, false, true},
        LockCase{"stage45", 45, 1, 1, 0, 0, 0, true, false, true, false, false, true, false, true},
        LockCase{"stage46", 46, 1, 1, 0, 0, 0, true, false, true, false, true, true, true, true},
        // Opening Extras leaves its outline: only the social-reward window removes it.
        LockCase{"extrasOpened", 46, 1, 1, 1, 1, 0, true, false, true, false, true, false, true, true},
        LockCase{"subscribed", 46, 1, 1, 1, 1, 1, true, false, true, false, true, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameFixture, UpgradeOutlineNeedsAnAffordableUpgradeOtherThanTheRefund) {
    ASSERT_GE(gm->UpgradeButtons.size(), 2u);
    for (Upgrades* u : gm->UpgradeButtons) u->MobilePrice = {500};
    gm->UpgradeButtons.back()->MobilePrice = {40};  // the refund's fee
    struct Case {
        int32_t gems;
        bool outline;
    } cases[] = {{0, false}, {40, false}, {499, false}, {500, true}};
    for (const Case& c : cases) {
        gm->gemData = c.gems;
        gm->MainMenuUIUpdate();
        EXPECT_EQ(Shown(gm->UpgradeOutLine), c.outline) << c.gems << " gems";
    }
    // Upgrades at their maximum call for nothing, whatever the wallet holds.
    gm->gemData = 100000;
    gm->healthData = 4, gm->powerData = 2, gm->specialData = 1, gm->flyingData = 1;
    gm->MainMenuUIUpdate();
    EXPECT_FALSE(Shown(gm->UpgradeOutLine));
}

TEST_F(GameFixture, MenuFigureIsDressedByTheHearts) {
    struct Case {
        int32_t health;
        bool face, hat;
    } cases[] = {{3, true, true}, {4, true, true}, {5, true, false}, {6, false, false}, {7, false, false}};
    for (const Case& c : cases) {
        gm->healthData = c.health;
        gm->MainMenuDidoredUpdate();
        EXPECT_EQ(Shown(gm->mainMenuDidoredFace), c.face) << c.health;
        EXPECT_EQ(Shown(gm->mainMenuDidoredHelm), !c.face) << c.health;
        EXPECT_EQ(Shown(gm->mainMenuDidoredHat), c.hat) << c.health;
        EXPECT_EQ(Shown(gm->mainMenuDidoredHatHelm), !c.hat) << c.health;
    }
    // Outside 3 to 7 the figure stays as the last value left it.
    for (int32_t health : {8, 2}) {
        gm->healthData = health;
        gm->MainMenuDidoredUpdate();
        EXPECT_FALSE(Shown(gm->mainMenuDidoredFace)) << health;
        EXPECT_TRUE(Shown(gm->mainMenuDidoredHelm)) << health;
        EXPECT_FALSE(Shown(gm->mainMenuDidoredHat)) << health;
    }
}

TEST_F(GameFixture, TheTrueEndingGivesTheMenuItsWingsAndWindInTheHerosColour) {
    gm->PlayerColor = gm->Green;
    gm->endingData = 0;
    gm->MainMenuUIUpdate();
    for (ember::GameObject* w : gm->trueEndingWings) EXPECT_FALSE(Shown(w));
    gm->endingData = 1;
    gm->MainMenuUIUpdate();
    ASSERT_FALSE(gm->trueEndingWings.empty());
    for (ember::GameObject* w : gm->trueEndingWings) EXPECT_TRUE(Shown(w));
    EXPECT_EQ(gm->Wind->settings.startColor.min, gm->Green.max);
    EXPECT_EQ(gm->Wind->settings.startColor.max, gm->Green.max);
}

TEST_F(GameFixture, SwitchConfirmedTwiceReturnsToTheNormalListAndRelightsStart) {
    for (bool expected : {true, false}) {
        gm->startButtonData = 1;
        mixer->ClearRecentSounds();
        gm->ClickSwitchYesButton();
        EXPECT_EQ(mixer->RecentSounds(), (std::vector<std::string>{"Sfx_Explosion", "Sfx_JackPot"}));
        EXPECT_EQ(gm->hardModeSwitched, expected);
        EXPECT_EQ(gm->startButtonData, 0);
        EXPECT_TRUE(Shown(gm->StartOutLine));
        EXPECT_EQ(Dump(scene)["windows"], nlohmann::json::array({"MainMenuUI"}));
    }
}

TEST_F(GameFixture, EveryHandlerLeavesExactlyItsOwnWindow) {
    struct Case {
        void (*click)(GameManager&);
        const char* window;
    } cases[] = {
        {[](GameManager& g) { g.ClickUpgradeButton(); }, "UpgradeUI"},
        {[](GameManager& g) { g.ClickExtrasButton(); }, "ExtrasUI"},
        {[](GameManager& g) { g.ClickSubscribeButton(); }, "SubscribeUI"},
        {[](GameManager& g) { g.ClickAlterSwitchButton(); }, "ModeLockedUI"},
        {[](GameManager& g) { g.ClickAchievementButton(); }, "ModeLockedUI"},
        {[](GameManager& g) { g.ClickInfoButton(); }, "InfoUI"},
        {[](GameManager& g) { g.ClickKeyboardInfoButton(); }, "KeyBoardUI"},
        {[](GameManager& g) { g.ClickGamePadInfoButton(); }, "GamePadUI"},
        {[](GameManager& g) { g.ClickGuideButton(); }, "GuideUI"},
        {[](GameManager& g) { g.ClickCreditButton(); }, "CreditUI"},
        {[](GameManager& g) { g.ClickResetButton(); }, "ResetUI"},
        {[](GameManager& g) { g.ClickGameExitButton(); }, "ExitUI"},
        {[](GameManager& g) { g.ClickMenuBackButton(); }, "MainMenuUI"},
    };
    for (const Case& c : cases) {
        // From a window that is not the menu, so that every handler must close it.
        gm->ClickCreditButton();
        c.click(*gm);
        EXPECT_EQ(Dump(scene)["windows"], nlohmann::json::array({c.window})) << c.window;
    }
}

TEST_F(GameFixture, OneTimeFlagsAreSetAndSavedOnFirstUse) {
    struct Case {
        void (*click)(GameManager&);
        int32_t GameManager::*flag;
    } cases[] = {
        {[](GameManager& g) { g.ClickStartButton(); }, &GameManager::startButtonData},
        {[](GameManager& g) { g.ClickExtrasButton(); }, &GameManager::extrasButtonData},
        {[](GameManager& g) { g.ClickSubscribeButton(); }, &GameManager::subscribeButtonData},
        {[](GameManager& g) { g.ClickKeyboardInfoButton(); }, &GameManager::infoButtonData},
        {[](GameManager& g) { g.ClickGamePadInfoButton(); }, &GameManager::infoButtonData},
    };
    for (const Case& c : cases) {
        gm->*c.flag = 0;
        c.click(*gm);
        EXPECT_EQ(gm->*c.flag, 1);
    }
    EXPECT_FALSE(Shown(gm->XBoxPad));
    EXPECT_FALSE(Shown(gm->PsPad));
}

// Escape and the pad's B: back to the main menu from any window, and from the
// main menu to the exit question, which backs out to the menu again.
TEST_F(GameFixture, CancelBacksOutOfEveryWindow) {
    struct Case {
        void (*open)(GameManager&);
        const char* after;
    } cases[] = {
        {[](GameManager& g) { g.ShowMainMenu(); }, "ExitUI"},
        {[](GameManager& g) { g.ClickGameExitButton(); }, "MainMenuUI"},
        {[](GameManager& g) { g.ClickUpgradeButton(); }, "MainMenuUI"},
        {[](GameManager& g) { g.ClickKeyboardInfoButton(); }, "MainMenuUI"},
        {[](GameManager& g) { g.ClickGamePadInfoButton(); }, "MainMenuUI"},
        {[](GameManager& g) { g.ClickAlterSwitchButton(); }, "MainMenuUI"},
    };
    ember::EventSystem& events = ember::EventSystem::Get(scene);
    for (const Case& c : cases) {
        c.open(*gm);
        events.Cancel();
        EXPECT_EQ(Dump(scene)["windows"], nlohmann::json::array({c.after}));
    }
    // With no window at all (a window not built yet) the way home is the menu.
    gm->CloseAllUI();
    events.Cancel();
    EXPECT_EQ(Dump(scene)["windows"], nlohmann::json::array({"MainMenuUI"}));
    // The results are left through their own buttons only.
    ASSERT_NE(gm->ResultUI, nullptr);
    gm->CloseAllUI();
    gm->ResultUI->SetActive(true);
    events.Cancel();
    EXPECT_TRUE(gm->ResultUI->activeSelf());
    EXPECT_EQ(Dump(scene)["windows"], nlohmann::json::array());
    gm->ResultUI->SetActive(false);
    // In a run the same keys leave the windows alone.
    gm->ShowMainMenu();
    gm->allowInput = true;
    events.Cancel();
    EXPECT_EQ(Dump(scene)["windows"], nlohmann::json::array({"MainMenuUI"}));
}

TEST_F(GameFixture, EveryWindowStartsKeyboardNavigationOnAButtonOfItsOwn) {
    ember::EventSystem& events = ember::EventSystem::Get(scene);
    for (ember::GameObject* w : {gm->MainMenuUI, gm->UpgradeUI, gm->CreditUI, gm->ExtrasUI, gm->InfoUI,
                                 gm->KeyBoardUI, gm->GamePadUI, gm->GuideUI, gm->ExitUI, gm->ModeLockedUI,
                                 gm->HardModeSwitchUI, gm->ResetUI, gm->SubscribeUI}) {
        gm->CloseAllUI();
        w->SetActive(true);
        ember::GameObject* selected = events.selected();
        ASSERT_NE(selected, nullptr) << w->name();
        EXPECT_TRUE(selected->activeInHierarchy()) << w->name();
        bool inside = false;
        for (ember::Transform* t = selected->transform(); t && !inside; t = t->parent())
            inside = t == w->transform();
        EXPECT_TRUE(inside) << w->name();
    }
}

// The menu's start animation begins the run once it has played; a run the command
// line started at once is not begun a second time when the animation ends.
TEST_F(GameFixture, MenuAnimationStartsTheRunOnce) {
    Stages* s = MakeStage(StoryStage(2, {BlockRule(1, 60)}));
    gm->GameSeedSet(*s);
    EXPECT_FALSE(hero()->activeSelf());
    Frames(30);
    EXPECT_EQ(std::string(gm->MainMenuAnimator->currentStateName()), MainMenu::kGameStart);
    EXPECT_FALSE(hero()->activeSelf());
    Frames(121);
    EXPECT_TRUE(hero()->activeSelf());
    EXPECT_TRUE(gm->allowInput);
}

TEST_F(GameFixture, CommandLineStartIsNotRestartedByTheMenuAnimation) {
    std::string error;
    ASSERT_TRUE(StartStageFromCommandLine(scene, "story:3", error)) << error;
    PinHero();
    PutHero(4, 30);
    Frames(121);
    EXPECT_EQ(hero()->transform()->position(), (ember::Vec3{4, 30, 0}));
}

// A run from the command line that ends before the animation does (a goal reached
// at once takes the hero out) stays ended.
TEST_F(GameFixture, CommandLineRunOverEarlyStaysOver) {
    std::string error;
    ASSERT_TRUE(StartStageFromCommandLine(scene, "story:3", error)) << error;
    hero()->SetActive(false);
    gm->allowInput = false;
    Frames(121);
    EXPECT_FALSE(hero()->activeSelf());
    EXPECT_FALSE(gm->allowInput);
}

}  // namespace

namespace {

// A placeholder becomes its term's translation wherever it stands, as often as it
// stands there; a text without it is left as it is.
TEST_F(GameFixture, LocalizationReplacerSwapsEveryPlaceholderAndNothingElse) {
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Quit [App_Name]?", "Quit Emberstep?"},
        {"[App_Name] and [App_Name]", "Emberstep and Emberstep"},
        {"No placeholder [App]", "No placeholder [App]"},
    };
    for (const Case& c : cases) {
        ember::GameObject* g = scene.CreateObject("Label");
        auto* text = g->AddComponent<ember::Text>();
        text->SetText(c.text);
        auto* r = g->AddComponent<LocalizationReplacer>();
        r->StringToReplace = {"[App_Name]"};
        r->LocalizationKeys = {"App_Name"};
        Frames(2);
        EXPECT_EQ(text->text, c.shown);
    }
}

// A wallet given on the command line shows on the menu that start-up already drew.
TEST_F(GameFixture, WalletSetAtStartShowsOnTheMenu) {
    gm->ShowMainMenu();
    SetWallet(scene, 1234);
    EXPECT_EQ(gm->gemCurrencyText->text, "1234");
    EXPECT_TRUE(Shown(gm->UpgradeOutLine));
}

}  // namespace
