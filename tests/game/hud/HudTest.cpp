// The in-game display and the pause screen: the face, the wing and timer texts,
// the story marker, the hands' buttons and hints, pausing by key, pad, button and
// focus loss, the touch pads that wait for a touch, and the tutorial line.
#include <nlohmann/json.hpp>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/WorldText.h"
#include "game/meta/Tutorials.h"
#include "tests/game/player/HeroFixture.h"

using namespace emberstep;
using namespace emberstep::testing;
using T = ember::InputEventType;

// The rows fit a Bad limit of 45 percent of the maximum, rounded up: 4 of 10 is below ceil(4.5) =
// 5 and so Bad, while 5 of 10 is not. Zero hearts are the exception, Normal although 0 is below
// the limit.
TEST(HudRules, FaceFollowsTheHearts) {
    using F = GameManager::Face;
    struct Row {
        int health, max;
        F face;
    } rows[] = {
        {4, 4, F::Good},   {3, 4, F::Normal},  {2, 4, F::Normal},  // 2 of 4: neither rule, so normal
        {1, 4, F::Bad},                                            // ceil(1.8) = 2 > 1
        {0, 4, F::Normal}, {1, 1, F::Good},    {1, 3, F::Bad},    {2, 5, F::Bad},  // ceil(2.25) = 3 > 2
        {4, 10, F::Bad},   {5, 10, F::Normal},  // 5 is neither above 5 nor below 5
    };
    for (const Row& r : rows)
        EXPECT_EQ(GameManager::FaceFor(r.health, r.max), r.face) << r.health << " of " << r.max;
}

// A tie goes to the even neighbour, so 99.5 gives 100 and 98.5 gives 98. "Ready" depends on the
// gauge before rounding: 99.5 reads "100%", and only 100 or more is ready. Below level 2 the text
// is empty even with a full gauge.
TEST(HudRules, WingTextRoundsTiesToEvenAndNeedsLevelTwo) {
    struct Row {
        float gauge;
        int level;
        const char* text;
    } rows[] = {
        {99.5f, 2, "100%"}, {98.5f, 2, "98%"}, {50.4f, 3, "50%"}, {0, 2, "0%"},
        {100, 2, "Ready"},  {130, 3, "Ready"}, {100, 1, ""},      {40, 0, ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(GameManager::WingText(r.gauge, r.level), r.text) << r.gauge << " at level " << r.level;
}

// Minutes and the seconds left over are written as plain numbers: 125 is 2 minutes and 5 seconds,
// so "2 : 5" and not "2 : 05".
TEST(HudRules, TimerHasNoLeadingZeros) {
    struct Row {
        float seconds;
        const char* text;
    } rows[] = {{90, "1 : 30"}, {5, "0 : 5"}, {60, "1 : 0"}, {0, "0 : 0"}, {125, "2 : 5"}};
    for (const Row& r : rows) EXPECT_EQ(GameManager::TimerString(r.seconds), r.text) << r.seconds;
}

// The marker travels 250 units from -125 in max - 1 steps. With 3 batches a step is 125, so one
// left gives 0; with 4 it is 83, so none left gives -125 + 3 * 83 = 124. A single batch has no
// steps to divide by and needs its own case.
TEST(HudRules, StoryMarkerStepsOncePerBatch) {
    struct Row {
        int max, left;
        float x;
    } rows[] = {
        {1, 0, -125}, {0, -1, -125},  // a single batch (or none) stays at the start
        {3, 2, -125}, {3, 1, 0},     {3, 0, 125},
        {4, 3, -125}, {4, 0, 124},  // 250 / 3 = 83 in whole units: three steps end short of 125
    };
    for (const Row& r : rows)
        EXPECT_EQ(GameManager::StoryMarkerX(r.max, r.left), r.x)
            << r.max << " batches, " << r.left << " left";
}

TEST(HudRules, TutorialColourNamesTakeTheirThemeColours) {
    // Each channel is scaled to 255 and rounded, so 0.5 becomes 127.5 and then 128, which is 80 in
    // hex. The alpha of 0.2 is dropped.
    EXPECT_EQ(Tutorials::Hex({1, 0.5f, 0, 0.2f}), "FF8000");
    EXPECT_EQ(Tutorials::Compose("You are {ColorA}, they are {ColorB}.", "3366FF", "Blue", "FF3333", "Red"),
              "You are <color=#3366FF>Blue</color>, they are <color=#FF3333>Red</color>.");
    EXPECT_EQ(Tutorials::Compose("Jump!", "3366FF", "Blue", "FF3333", "Red"), "Jump!");
    EXPECT_EQ(Tutorials::Compose("{ColorA} and {ColorA}", "000000", "Black", "", ""),
              "<color=#000000>Black</color> and <color=#000000>Black</color>");
}

namespace {
// Each test begins in a started run with the hero placed and one frame played, so the display has
// been updated at least once before anything is checked.
struct Hud : HeroFixture {
    void SetUp() override {
        HeroFixture::SetUp();
        StartRun();
        Float();
        PutHero(0, 10);
        Frame();
    }
    // Builds a new picture of the scene on each call. One kept from before an action does not
    // follow it, so tests dump again after every change.
    nlohmann::json Dump() {
        nlohmann::json out;
        scene.Dump(out);
        return out;
    }
    // Asks for the whole chain of parents, so a button on a hidden panel counts as hidden. A null
    // object does too.
    bool Shown(ember::GameObject* g) const { return g && g->activeInHierarchy(); }
    // All three signs must hold together. A false result proves only that one of them is missing,
    // which is why tests of resuming also check the time scale or the panels.
    bool Paused() const { return scene.time.timeScale == 0 && !gm->allowInput && Shown(gm->PauseUI); }
    void Press(const char* key) {
        // Down and up get a frame each, so two calls in a row are two separate presses.
        Key(key, true);
        Frame();
        Key(key, false);
        Frame();
    }
    void PadPress(const char* button) {
        frame.Add(T::PadButtonDown, ember::Input::PadButtonFromName(button), 7);
        Frame();
        frame.Add(T::PadButtonUp, ember::Input::PadButtonFromName(button), 7);
        Frame();
    }
};
}  // namespace

TEST_F(Hud, ShowsTheHeroesValuesOnTheActiveHand) {
    gm->flyingData = 2;
    hero->maxHealth = 4;
    hero->Health = 3;
    hero->specialAttackCount = 2;
    hero->flyingGauage = 98.5f;
    gm->RunGems = 17;
    // The values above are plain fields set by hand; this call carries them to the display without
    // playing a frame that could change them.
    gm->PlayerUIUpdate();
    nlohmann::json h = Dump()["hud"];
    EXPECT_EQ(h["healthText"], "3 / 4");
    EXPECT_EQ(h["face"], "normal");
    EXPECT_EQ(h["gemText"], "17");
    EXPECT_FLOAT_EQ(h["healthFill"].get<float>(), 0.75f);
    EXPECT_EQ(h["specialCount"], "2");
    EXPECT_EQ(h["specialShown"], true);
    EXPECT_EQ(h["wingText"], "98%");
    // The fill keeps the exact share, 98.5 / 100, while the text beside it is rounded to 98%.
    EXPECT_FLOAT_EQ(h["wingFill"].get<float>(), 0.985f);
    EXPECT_TRUE(Shown(gm->RightSpecialAttackButton));
    EXPECT_FALSE(Shown(gm->LeftSpecialAttackButton));
    // Every text in the list gets the count, whichever hand's button is on show.
    for (ember::Text* t : gm->SpecialButtonTexts) EXPECT_EQ(t->text, "2");

    // The hand is read again by the update, so changing it in the middle of a run moves the
    // buttons across.
    controls->currentHand = GameManager::LeftHanded;
    gm->PlayerUIUpdate();
    EXPECT_TRUE(Shown(gm->LeftSpecialAttackButton)) << "the buttons follow the hand";
    EXPECT_FALSE(Shown(gm->RightSpecialAttackButton));
    EXPECT_EQ(gm->leftWingButtonText->text, "98%");

    hero->specialAttackCount = 0;
    hero->flyingGauage = 0;
    gm->flyingData = 0;
    gm->PlayerUIUpdate();
    EXPECT_FALSE(Shown(gm->LeftSpecialAttackButton)) << "no charges, no button";
    EXPECT_FALSE(Shown(gm->LeftWingButton)) << "no gauge and no flying level, no wing";

    // Flying level 1 and a full gauge would otherwise bring the wing button back, so its absence
    // here comes from the stage alone.
    gm->Level = 1;
    gm->flyingData = 1;
    hero->flyingGauage = 100;
    gm->PlayerUIUpdate();
    EXPECT_FALSE(Shown(gm->LeftWingButton)) << "the first story stage has no attack buttons of any kind";
}

TEST_F(Hud, HintsShowUntilTheirTutorialIsDoneAndBlink) {
    gm->flyingData = 1;
    // A charge and a full gauge make both attacks usable, leaving the two tutorial flags to decide
    // whether the hints appear.
    hero->specialAttackCount = 1;
    hero->flyingGauage = 100;
    gm->speicialTutorialData = false;
    gm->flyingTutorialData = false;
    gm->PlayerUIUpdate();
    EXPECT_EQ(Dump()["hud"]["hints"], nlohmann::json({"RightSpecialTutorial", "RightFlyingTutorial"}));

    // The hint's text flips every half second.
    ember::Text* text = gm->RightSpecialTutorial->GetComponentInChildren<ember::Text>(true);
    // The test takes the blink in whatever phase it finds it and checks only that it flips and
    // flips back, half a second apart.
    const bool before = text->enabled();
    Seconds(0.5f);
    EXPECT_NE(text->enabled(), before);
    Seconds(0.5f);
    EXPECT_EQ(text->enabled(), before);

    gm->speicialTutorialData = true;
    gm->flyingTutorialData = true;
    gm->PlayerUIUpdate();
    EXPECT_EQ(Dump()["hud"]["hints"], nlohmann::json::array());
}

TEST_F(Hud, RunStartShowsTheStoryPanelAndTheKeysButNoPads) {
    nlohmann::json d = Dump();
    EXPECT_EQ(d["hud"]["panels"], nlohmann::json({"StoryHud"}));
    EXPECT_EQ(d["hud"]["pcHud"], true);
    EXPECT_EQ(d["controls"]["padShown"], false) << "a keyboard player never has the pads over the playfield";
    Key("Right", true);
    Frames(5);
    EXPECT_EQ(Dump()["controls"]["padShown"], false);
    Key("Right", false);
    Frame();

    // A touch brings the pads (and sends the keys away), and a held pad is drawn pressed.
    Touch(T::TouchDown, 1, {700, 40});
    Frame();
    d = Dump();
    EXPECT_EQ(d["controls"]["padShown"], true);
    EXPECT_EQ(d["hud"]["pcHud"], false);
    // The first touch is lifted before the pad is tried, so the press that follows is a new one
    // with its own touch number.
    Touch(T::TouchUp, 1, {700, 40});
    Frame();
    ember::Vec2 at;
    // Fills in a point where the pad can be pressed, so the test does not depend on the layout. It
    // is asserted because the touches below use that point.
    ASSERT_NE(ember::EventSystem::Get(scene).PressTarget("Jump", at), nullptr);
    Touch(T::TouchDown, 2, at);
    Frame();
    EXPECT_TRUE(controls->PadPressed("Jump"));
    EXPECT_EQ(Dump()["controls"]["padPressed"], nlohmann::json({"Jump"}));
    Touch(T::TouchUp, 2, at);
    Frames(2);
    EXPECT_FALSE(controls->PadPressed("Jump"));
    Key("J", true);
    Frame();
    EXPECT_TRUE(controls->PadPressed("Attack")) << "a held key presses its pad too";
    Key("J", false);
    Frame();
}

TEST_F(Hud, EscapeAndThePadsStartPauseAndResume) {
    struct Row {
        const char* name;
        bool pad;
    } rows[] = {{"Escape", false}, {"start", true}};
    // Both rows share one run, so the second can pause only if the first resumed completely.
    for (const Row& r : rows) {
        r.pad ? PadPress(r.name) : Press(r.name);
        EXPECT_TRUE(Paused()) << r.name;
        EXPECT_FALSE(Shown(gm->HudUI)) << r.name;
        EXPECT_FALSE(Shown(controls->PadUI)) << r.name;
        EXPECT_EQ(ember::EventSystem::Get(scene).selected(), scene.Find("ResumeButton"))
            << r.name << ": the keyboard and pad start on resuming";
        // Time stands still while paused.
        const double t = scene.time.time;
        // The frames still run, but with a time scale of 0 they add nothing to the scene's clock,
        // so the times can be compared exactly.
        Frames(10);
        EXPECT_EQ(scene.time.time, t) << r.name;
        r.pad ? PadPress(r.name) : Press(r.name);
        EXPECT_EQ(scene.time.timeScale, 1) << r.name;
        // Both permissions have to come back: the first lets the hero be steered again, the second
        // lets the player pause again.
        EXPECT_TRUE(gm->allowInput && gm->allowPause) << r.name;
        EXPECT_TRUE(Shown(gm->HudUI)) << r.name;
        EXPECT_FALSE(Shown(gm->PauseUI)) << r.name;
    }
}

TEST_F(Hud, ThePauseAndResumeButtonsWorkByName) {
    ember::EventSystem& events = ember::EventSystem::Get(scene);
    // Buttons are found by their object names, so renaming one in the scene makes the click fail
    // here.
    ASSERT_TRUE(events.Click("PauseButton"));
    Frame();
    EXPECT_TRUE(Paused());
    ASSERT_TRUE(events.Click("ResumeButton"));
    Frame();
    EXPECT_FALSE(Paused());
    EXPECT_EQ(scene.time.timeScale, 1);
}

TEST_F(Hud, NoPauseWhileTheGameOverPanelIsUp) {
    gm->GameOver();
    Frame();
    Press("Escape");
    EXPECT_FALSE(Shown(gm->PauseUI));
    // A refused pause must not stop the clock either, or the run would stand still with no pause
    // screen to resume from.
    EXPECT_EQ(scene.time.timeScale, 1);
    // The notification acts at once, so the panel is checked without a frame in between.
    scene.NotifyApplicationPause(true);
    EXPECT_FALSE(Shown(gm->PauseUI)) << "losing focus does not pause a lost run either";
}

TEST_F(Hud, LosingFocusPausesAndStaysPaused) {
    scene.NotifyApplicationPause(true);
    EXPECT_TRUE(Paused());
    // Getting focus back does not resume, and a second loss must not act as a toggle the way
    // Escape does, or it would end the pause.
    scene.NotifyApplicationPause(false);
    scene.NotifyApplicationPause(true);
    Frames(3);
    EXPECT_TRUE(Paused()) << "focus coming and going again leaves the pause as it is";
    Press("Escape");
    EXPECT_FALSE(Paused());

    // Escape has just closed the pause screen, so if it were showing after the next call, that
    // call would have opened it.
    gm->CurrentGameMode = GameMode::Ready;
    scene.NotifyApplicationPause(true);
    EXPECT_FALSE(Shown(gm->PauseUI)) << "the menus are not paused";
}

TEST_F(Hud, PauseResetsTheReturnWarning) {
    // The flag and its text are separate, so both are raised by hand to show that pausing clears
    // both and keeps them in step.
    gm->ReturnWarned = true;
    gm->WarningText->gameObject()->SetActive(true);
    gm->ClickPauseButton();
    EXPECT_FALSE(gm->ReturnWarned);
    EXPECT_FALSE(Shown(gm->WarningText->gameObject()));
}

TEST_F(Hud, ModePanelsShowTheirValues) {
    // One batch left of three is the middle of the track: one step of 125 from -125 gives 0.
    gm->maxMapRepeatAmount = 3;
    gm->mapRepeatAmount = 1;
    gm->storyUIUpdate();
    gm->remainingTime = 90;
    gm->bonusUIUpdate();
    gm->RunScore = 1234.5f;
    gm->EndlessUIUpdate();
    // The health left comes first and the maximum second: 30 / 120 fills a quarter of the bar. The
    // four updates each write their own values, so one dump can read them all in a story run.
    gm->bossUIUpdate(30, 120);
    nlohmann::json h = Dump()["hud"];
    EXPECT_EQ(h["storyMarkerX"], 0);
    EXPECT_EQ(h["timer"], "1 : 30");
    EXPECT_EQ(h["score"], "1234.5");
    EXPECT_FLOAT_EQ(h["bossFill"].get<float>(), 0.25f);
}

TEST_F(Hud, TutorialLineNamesTheThemeColours) {
    // Names and colours are set as matching pairs because the line shows both: the name as the
    // word, and the colour's min value as the hex code in the tag around it.
    gm->playerColorData = "Blue";
    gm->enemyColorData = "Red";
    gm->PlayerColor = gm->Blue;
    gm->EnemyColor = gm->Red;
    // The line of level 3 mentions both sides, so one text can check both colours.
    gm->Level = 3;
    gm->TutorialSetText();
    const std::string& text = gm->tutorialText->GetComponent<ember::WorldText>()->text;
    EXPECT_NE(text.find("<color=#" + Tutorials::Hex(gm->Blue.min) + ">Blue</color>"), std::string::npos)
        << text;
    EXPECT_NE(text.find("<color=#" + Tutorials::Hex(gm->Red.min) + ">Red</color>"), std::string::npos)
        << text;

    // The text of level 3 is still up at this point, so the empty result shows that a level
    // without a line clears the old one.
    gm->Level = 999;
    gm->TutorialSetText();
    EXPECT_EQ(gm->tutorialText->GetComponent<ember::WorldText>()->text, "") << "a level without a tutorial";
}
