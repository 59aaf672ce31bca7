// The player's own controls and the assists: how a rebinding moves inputs between
// controls, how the stored lists are read back (and refused), every option kept
// across a restart of the game on its settings folder, and what each assist does
// to a run and its result.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Application.h"
#include "app/ScenarioRunner.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Vibrator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/services/Services.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/WorldText.h"
#include "game/flow/ControlBindings.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameInput.h"
#include "game/flow/GameManager.h"
#include "game/flow/Stages.h"
#include "game/menus/ControlRebinder.h"
#include "game/meta/SaveData.h"
#include "game/player/Player.h"
#include "game/world/GhostRun.h"
#include "tests/engine/services/TempFolder.h"
#include "tests/game/GameOnFolder.h"
#include "tests/game/player/HeroFixture.h"

using namespace emberstep;
using ember::testing::TempFolder;
using Device = ControlBindings::Device;
using Names = std::vector<std::string>;
namespace key = settings_key;

namespace {

// A control's slots keep their order and the empty ones are dropped, so a comparison checks names
// and order but not where a gap lies: Jump with its middle slot cleared reads as Space, Up.
Names Listed(const ControlBindings::Names& names) {
    Names out;
    for (const std::string& n : names)
        if (!n.empty()) out.push_back(n);
    return out;
}

// The match is a plain substring search in each line, so whatever else the log puts around the
// message does not matter.
bool Mentions(const std::vector<std::string>& log, const std::string& text) {
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

}  // namespace

TEST(ControlBindings, ABindingSwapsWithTheInputItTakesSoNoInputDrivesTwoControls) {
    // Each row makes one bind on a default table and gives both lists it can touch. In the first
    // row K belongs to Attack's second slot and Space to Jump's first. Binding K to Jump exchanges
    // the two, which leaves Jump with K, W, Up and Attack with J, Space.
    struct Case {
        const char* what;
        const char* control;
        Device device;
        std::size_t slot;
        const char* name;
        // The lists of the bound control and of the one that held the input, after.
        Names bound;
        // Where the input came from an empty or unrelated slot, this names a control that must
        // come out unchanged or emptied. L taken into Attack's empty third slot gives Special
        // nothing in return, so its list ends empty.
        const char* other;
        Names otherAfter;
    } cases[] = {
        {"a key of another control",
         "Jump",
         Device::Keys,
         0,
         "K",
         {"K", "W", "Up"},
         "Attack",
         {"J", "Space"}},
        {"into an empty slot: the other loses it",
         "Attack",
         Device::Keys,
         2,
         "L",
         {"J", "K", "L"},
         "Special",
         {}},
        {"a key of the same control",
         "Jump",
         Device::Keys,
         0,
         "Up",
         {"Up", "W", "Space"},
         "Jump",
         {"Up", "W", "Space"}},
        {"the key the slot holds clears it",
         "Jump",
         Device::Keys,
         1,
         "W",
         {"Space", "Up"},
         "Left",
         {"Left", "A"}},
        {"a free key past the list goes to its end",
         "Special",
         Device::Keys,
         2,
         "G",
         {"L", "G"},
         "Left",
         {"Left", "A"}},
        {"a pad button", "Fly", Device::Pad, 0, "a", {"a", "leftshoulder", "rightshoulder"}, "Jump", {"b"}},
        {"a pad button left unbound", "Pause", Device::Pad, 1, "back", {"start", "back"}, "Jump", {"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is made anew for each row, so that a swap made by one case cannot change the
        // starting lists of the next.
        ControlBindings table;
        // Clearing a slot by giving it the name it already holds counts as a successful bind too,
        // so this holds for the rows that remove an input as well.
        ASSERT_TRUE(table.Bind(c.control, c.device, c.slot, c.name));
        EXPECT_EQ(Listed(table.Of(c.control).Of(c.device)), c.bound);
        EXPECT_EQ(Listed(table.Of(c.other).Of(c.device)), c.otherAfter);
        // Both devices are checked after each bind, whichever one the row changed, since no input
        // may end up on two controls.
        EXPECT_TRUE(table.Conflicts(Device::Keys).empty());
        EXPECT_TRUE(table.Conflicts(Device::Pad).empty());
    }
}

TEST(ControlBindings, AnUnknownInputOrControlChangesNothing) {
    ControlBindings table;
    // The revision is taken before the refused calls and compared after them, so a refusal that
    // left the lists alone but still counted as a change would show.
    const int before = table.revision();
    EXPECT_FALSE(table.Bind("Jump", Device::Keys, 0, "Spcae"));
    // Space is a good key name but not a pad button, so names are judged against the device they
    // are bound for.
    EXPECT_FALSE(table.Bind("Jump", Device::Pad, 0, "Space"));
    EXPECT_FALSE(table.Bind("Dance", Device::Keys, 0, "K"));
    // Slots count from 0, so kSlots is the first index out of range. K is a valid key, which
    // leaves the slot as the only ground for the refusal.
    EXPECT_FALSE(table.Bind("Jump", Device::Keys, ControlBindings::kSlots, "K"));
    EXPECT_EQ(table.revision(), before);
    EXPECT_EQ(Listed(table.Of("Jump").keys), (Names{"Space", "W", "Up"}));
}

TEST(ControlBindings, StoredListsReadBackOrSayWhyNot) {
    // For an accepted text the names are compared, and for a refused one only a part of the
    // reason. The separator is a comma and a space: in the text with a doubled comma, the first
    // comma ends the keypad key's name and the second begins the separator before W.
    struct Case {
        const char* text;
        Device device;
        bool ok;
        Names names;
        const char* why;
    } cases[] = {
        {"Space, W, Up", Device::Keys, true, {"Space", "W", "Up"}, ""},
        {"", Device::Keys, true, {}, ""},
        // A name that ends in the separator's comma stays whole.
        {"Keypad ,, W", Device::Keys, true, {"Keypad ,", "W"}, ""},
        {",, Left Shift", Device::Keys, true, {",", "Left Shift"}, ""},
        {"leftshoulder, dpup", Device::Pad, true, {"leftshoulder", "dpup"}, ""},
        {"Space, Spcae", Device::Keys, false, {}, "unknown key 'Spcae'"},
        {"a, Space", Device::Pad, false, {}, "unknown pad button 'Space'"},
        {"A, B, C, D", Device::Keys, false, {}, "more than 3 names"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ControlBindings::Names out;
        std::string why;
        EXPECT_EQ(ControlBindings::Parse(c.text, c.device, out, why), c.ok);
        if (c.ok) {
            // Joining the names again must give the very text that was parsed. The accepted rows
            // are therefore written just as the store would hold them, with one space after each
            // separating comma and none at the ends.
            EXPECT_EQ(Listed(out), c.names);
            EXPECT_EQ(ControlBindings::Join(out), c.text);
        } else {
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }
    }
}

namespace {

// One start of the game on a settings folder, as the application makes it.
struct Game : emberstep::testing::GameOnFolder {
    explicit Game(const std::string& folder)
        : GameOnFolder(folder, emberstep::testing::GameOnFolderOptions().Quiet().WithInput()) {}
    // Time moves only through these calls, by the same fixed step each frame, so a count of frames
    // stands for a fixed span of game time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(emberstep::testing::kHeroDt);
    }
    ember::SettingsStore& store() { return services->settings(); }
    // This is a view of the live table and not a copy, so a reference kept by a test shows binds
    // made after it was taken. Tests that change the table go through GameInput instead.
    const ControlBindings& bindings() { return GameInput::Of(*gm).bindings; }
    // The text shown by `name` under `root`, shown or not.
    static std::string TextOf(ember::GameObject* root, const std::string& name) {
        // Hidden texts are gathered as well, so a closed window can be read. From each text the
        // search climbs through its parents, and the first text that sits on or below an object of
        // that name wins. A null root or a missing name gives a readable placeholder, which then
        // appears in the failed comparison.
        std::vector<ember::Text*> texts;
        if (root) root->GetComponentsInChildren<ember::Text>(texts, true);
        for (ember::Text* t : texts)
            for (ember::Transform* at = t->transform(); at; at = at->parent())
                if (at->gameObject()->name() == name) return t->text;
        return "(no " + name + ")";
    }
};

// Writes a settings folder before a game starts on it, so the values reach the game by way of the
// stored file. The assertion marks the test as failed but returns from this helper only, and the
// caller goes on.
void Preset(const std::string& folder, const std::function<void(ember::SettingsStore&)>& fill) {
    ember::SettingsStore store(folder);
    fill(store);
    ASSERT_TRUE(store.Save());
}

}  // namespace

TEST(ControlsOptions, EveryOptionOfTheControlsAndAssistsIsKeptAcrossARestart) {
    TempFolder folder;
    {
        // The block destroys this game before the next one opens the same folder, while the folder
        // itself outlives both. The second game then has to read back what the first one stored.
        Game g(folder.path());
        EXPECT_EQ(g.gm->assists.speedPercent, 100);
        EXPECT_FALSE(g.gm->assists.Any());
        g.gm->ClickOptionsButton();
        // Each click goes one step down the list of speeds, so two clicks lead from 100 through 80
        // to 60.
        g.gm->ClickGameSpeedButton();
        g.gm->ClickGameSpeedButton();
        g.gm->ClickExtraJumpButton();
        g.gm->ClickHoldToFlyButton();
        GameInput::Of(*g.gm).bindings.Bind("Jump", Device::Keys, 0, "G");
        GameInput::Of(*g.gm).bindings.Bind("Fly", Device::Pad, 2, "dpup");
        // The two binds above went straight to the table and not through the window, so the test
        // asks for the save itself.
        g.gm->SaveControls();
    }
    Game g(folder.path());
    EXPECT_EQ(g.gm->assists.speedPercent, 60);
    EXPECT_TRUE(g.gm->assists.extraJump);
    EXPECT_TRUE(g.gm->assists.holdToFly);
    EXPECT_EQ(Listed(g.bindings().Of("Jump").keys), (Names{"G", "W", "Up"}));
    // Slot 2 is the third one, so dpup takes the place of rightshoulder and the first two buttons
    // stay.
    EXPECT_EQ(Listed(g.bindings().Of("Fly").buttons), (Names{"b", "leftshoulder", "dpup"}));
    EXPECT_EQ(g.store().GetString(key::KeysJump), "G, W, Up");
    // What shows the bindings shows the stored ones, not the defaults.
    EXPECT_EQ(Game::TextOf(g.gm->ControlsUI, "BindJumpKey1"), "G");
    // A cap's object is named after the input it shows, so finding KeyG at all already proves that
    // the display was built from the stored table.
    EXPECT_EQ(Game::TextOf(g.gm->PCHud, "KeyG"), "G") << "the key display's Jump cap";
    EXPECT_EQ(g.gm->GameSpeedText->text, "Speed 60 %");
    EXPECT_EQ(g.gm->ExtraJumpText->text, "Extra jump: on");

    // The reset brings the default table back, and it is kept too.
    g.gm->ClickResetControlsButton();
    // The live table, the stored text and the window's caption are checked separately, because a
    // reset that reached only one or two of them would look right until the next start.
    EXPECT_EQ(Listed(g.bindings().Of("Jump").keys), (Names{"Space", "W", "Up"}));
    EXPECT_EQ(g.store().GetString(key::KeysJump), "Space, W, Up");
    EXPECT_EQ(Game::TextOf(g.gm->ControlsUI, "BindJumpKey1"), "Space");
}

TEST(ControlsOptions, ABadStoredValueFallsBackToItsDefaultWithOneWarningNamingItsKey) {
    using Fill = std::function<void(ember::SettingsStore&)>;
    // Each row stores one unusable value, then names a part of the expected warning and a check
    // that the default is in force. The values cover a wrong name, too many names, a wrong type
    // and a number outside the allowed set.
    struct Case {
        const char* key;
        Fill fill;
        const char* warning;
        std::function<void(Game&)> check;
    } cases[] = {
        {key::KeysJump, [](ember::SettingsStore& s) { s.SetString(key::KeysJump, "Space, Spcae"); },
         "unknown key 'Spcae'",
         [](Game& g) {
             // One bad name refuses the whole list. Had the good part been kept, Jump would hold
             // Space alone, without W and Up.
             EXPECT_EQ(Listed(g.bindings().Of("Jump").keys), (Names{"Space", "W", "Up"}));
         }},
        {key::PadFly, [](ember::SettingsStore& s) { s.SetString(key::PadFly, "a, b, x, y"); }, "more than 3",
         [](Game& g) { EXPECT_EQ(Listed(g.bindings().Of("Fly").buttons).size(), 3u); }},
        {key::KeysLeft, [](ember::SettingsStore& s) { s.SetInt(key::KeysLeft, 4); }, "is not text",
         [](Game& g) {
             EXPECT_EQ(Listed(g.bindings().Of("Left").keys), (Names{"Left", "A"}));
         }},
        {key::GameSpeed, [](ember::SettingsStore& s) { s.SetInt(key::GameSpeed, 70); },
         "not one of 100, 80, 60", [](Game& g) { EXPECT_EQ(g.gm->assists.speedPercent, 100); }},
        {key::ExtraJump, [](ember::SettingsStore& s) { s.SetFloat(key::ExtraJump, 1.5f); },
         "not a whole number", [](Game& g) { EXPECT_FALSE(g.gm->assists.extraJump); }},
        {key::HoldToFly, [](ember::SettingsStore& s) { s.SetInt(key::HoldToFly, 2); }, "not one of 0, 1",
         [](Game& g) { EXPECT_FALSE(g.gm->assists.holdToFly); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TempFolder folder;
        Preset(folder.path(), c.fill);
        // Capture starts after the folder has been prepared and stops after the game is gone, so
        // the log holds what one whole start and shutdown said and nothing from the preparation.
        ember::Log::StartCapture();
        {
            Game g(folder.path());
            c.check(g);
        }
        std::vector<std::string> log = ember::Log::StopCapture();
        // The key is searched for with its quotation marks, so a longer key that merely contains
        // this one is not counted.
        const auto about = std::count_if(log.begin(), log.end(), [&](const std::string& l) {
            return l.find(std::string("\"") + c.key + "\"") != std::string::npos;
        });
        EXPECT_EQ(about, 1) << "one warning naming the key";
        EXPECT_TRUE(Mentions(log, c.warning));
        // The default was written back: the next start says nothing.
        ember::Log::StartCapture();
        { Game again(folder.path()); }
        // The same folder is started a second time and only lines naming this key matter, so
        // unrelated messages do not fail the check.
        log = ember::Log::StopCapture();
        EXPECT_FALSE(Mentions(log, std::string("\"") + c.key + "\""));
    }
}

TEST(ControlsOptions, ARecordWrittenBeforeTheAssistedBestsLoadsWithoutANote) {
    SaveData old = SaveData::Fallback();
    // A score other than zero tells a record that was really read from one replaced by the
    // fallback.
    old.Obs_easyScoreData = 1234;
    nlohmann::ordered_json j = old;
    // The older record is made from a current one by removing the three assisted scores, which
    // leaves its other fields as the game writes them today.
    for (const char* name :
         {SaveData::kEasyAssistScore, SaveData::kNormalAssistScore, SaveData::kHardAssistScore})
        j.erase(name);
    SaveData out;
    std::vector<std::string> repairs;
    ASSERT_TRUE(DecodeSaveRecord(j.dump(), out, repairs));
    // The message is evaluated only when the check fails, and then the list has a first element to
    // read.
    EXPECT_TRUE(repairs.empty()) << repairs.front();
    EXPECT_FLOAT_EQ(out.Obs_easyScoreData, 1234);
    EXPECT_FLOAT_EQ(out.easyAssistScoreData, 0);
    // The strict reader (the cloud copy's) takes it as well.
    SaveData strict = j.get<SaveData>();
    // Comparing whole records shows that both readers fill the absent scores alike, and not only
    // the two fields checked above.
    EXPECT_EQ(strict, out);
}

namespace {

using emberstep::testing::HeroFixture;
using T = ember::InputEventType;

struct Assists : HeroFixture {
    // The key is down for one frame and up for the next, so that a following call counts as a new
    // press. Each press therefore costs two frames of game time.
    void Press(const char* name) {
        Key(name, true);
        Frame();
        Key(name, false);
        Frame();
    }
    // Jumps taken in the air, pressing `key` until the hero refuses one.
    int AirJumps(const char* name) {
        Float();
        PutHero(0, 30);
        rb->SetVelocity({0, 0});
        int jumps = 0;
        // Six presses are more than the three jumps the assist allows, and a refusal does not end
        // the loop. A jump wrongly given back after a refusal would still be counted.
        for (int i = 0; i < 6; ++i) {
            // The hero is set falling before each press, so an upward speed afterwards can only
            // come from a jump taken at that press and not from what is left of an earlier one.
            rb->SetVelocity({0, -1});
            Press(name);
            if (rb->velocity().y > 0) ++jumps;
        }
        return jumps;
    }
};

}  // namespace

TEST_F(Assists, TheGameSpeedScalesTheFrameTimeOfARunAndNothingElse) {
    for (int percent : {100, 80, 60}) {
        SCOPED_TRACE(percent);
        // The speed is chosen before the run starts, and the end of the run at the bottom of the
        // loop puts the next percentage outside a run again.
        gm->assists.speedPercent = percent;
        StartRun();
        Frame();
        // At 80 percent a frame of the fixture's step counts as 0.8 of it, and at 60 percent as
        // 0.6.
        EXPECT_FLOAT_EQ(scene.time.deltaTime, emberstep::testing::kHeroDt * float(percent) / 100.0f);
        EXPECT_FLOAT_EQ(scene.time.fixedDeltaTime, 0.02f) << "the physics step stays";
        gm->ClickPauseButton();
        Frame();
        // The pause must win over the chosen speed, and resuming must bring the scaled time back
        // and not the full one.
        EXPECT_EQ(scene.time.deltaTime, 0);
        gm->ClickResumeButton();
        Frame();
        EXPECT_FLOAT_EQ(scene.time.deltaTime, emberstep::testing::kHeroDt * float(percent) / 100.0f);
        // Full speed is no assist, so a run at 100 stays unmarked while 80 and 60 mark it.
        EXPECT_EQ(gm->runAssisted, percent != 100);
        gm->GameEnd();
        Frame();
        EXPECT_FLOAT_EQ(scene.time.deltaTime, emberstep::testing::kHeroDt) << "the menus run at full speed";
    }
}

TEST_F(Assists, TheExtraJumpGivesAThirdJumpInTheAirThroughTheBoundKey) {
    StartRun();
    // This run without the assist sets the baseline of two air jumps, so the third one below can
    // only come from the option.
    EXPECT_EQ(AirJumps("Space"), 2);
    // The run is ended before the option changes, so that the next start picks it up.
    gm->GameEnd();
    gm->assists.extraJump = true;
    StartRun();
    EXPECT_EQ(AirJumps("Space"), 3);
    EXPECT_FALSE(hero->Jump1UI->activeSelf()) << "no jump left to show";
    // Landing gives all three back; after two the mark still shows the one left.
    hero->Grounded();
    // The extra jump is counted apart from the usual two: with one extra left and two jumps taken,
    // one remains and the mark must stay lit.
    EXPECT_EQ(hero->extraJumpsLeft, 1);
    hero->Jump();
    hero->Jump();
    EXPECT_TRUE(hero->Jump1UI->activeSelf());
}

TEST_F(Assists, AReboundJumpKeyJumpsAndTheOldOneDoesNothing) {
    // G goes into Jump's first slot and pushes Space out. G was free, so Space is left on no
    // control.
    controls->bindings.Bind("Jump", Device::Keys, 0, "G");
    StartRun();
    // Space is tried first. Its six presses take no jump, and the new key afterwards still gets
    // the usual two.
    EXPECT_EQ(AirJumps("Space"), 0);
    EXPECT_EQ(AirJumps("G"), 2);
}

TEST_F(Assists, HeldFlightLastsWhileItsKeyIsHeldAndKeepsTheRestOfTheGauge) {
    gm->flyingData = 1;
    gm->assists.holdToFly = true;
    StartRun();
    Float();
    PutHero(0, 20);
    // The drain measured below is worked out from a full gauge, so the test stops here if the
    // gauge starts at anything else.
    ASSERT_FLOAT_EQ(hero->flyingGauage, 100);
    Key("I", true);
    Frame();
    ASSERT_TRUE(hero->Wingged);
    // With the frame above this makes 122 frames with the key held, which cost about a tenth of
    // the gauge: from 100 down to about 90.
    for (int i = 0; i < 121; ++i) Frame();
    EXPECT_TRUE(hero->Wingged) << "a second held";
    Key("I", false);
    Frame();
    EXPECT_FALSE(hero->Wingged);
    EXPECT_FALSE(hero->isInvincible) << "a held flight lands without the landing's invincibility";
    const float kept = hero->flyingGauage;
    EXPECT_NEAR(kept, 90, 0.5f);
    // It takes off again with what it kept, and the glow starts as far shrunk.
    Key("I", true);
    Frame();
    ASSERT_TRUE(hero->Wingged);
    // The glow is sized from the gauge at a tenth of its value, so a take-off at 90 starts near 9.
    EXPECT_NEAR(hero->lightSize, 9, 0.1f);
    Key("I", false);
    Frame();
    EXPECT_FALSE(hero->Wingged);

    // Without the assist a tap flies the whole flight, and a part gauge does not fly.
    gm->GameEnd();
    gm->assists.holdToFly = false;
    StartRun();
    Float();
    // The key is already up again after this call, so a flight still going 121 frames later does
    // not depend on it being held.
    Press("I");
    for (int i = 0; i < 121; ++i) Frame();
    EXPECT_TRUE(hero->Wingged);
    hero->EndWingTime();
    // The gauge is set by hand to half once the flight has ended, so the refusal of the next tap
    // comes from the gauge and not from a flight under way.
    hero->flyingGauage = 50;
    Frame();
    Press("I");
    EXPECT_FALSE(hero->Wingged);
}

TEST(ControlsResults, AnAssistedRunIsMarkedAndItsEndlessScoreKeptApart) {
    TempFolder folder;
    Game g(folder.path());
    GameManager& gm = *g.gm;
    // The rows are one sequence, since the bests carry over. 12000 sets the unassisted best; 30000
    // with the extra jump sets only the assisted one; 20000 at 80 percent beats neither; and 15000
    // without assists raises its own best although the assisted one is higher.
    struct Row {
        bool extraJump;
        int speed;
        float score;
        const char* mark;  // null: no mark
        float best, assistedBest;
    } rows[] = {
        {false, 100, 12000, nullptr, 12000, 0},
        {true, 100, 30000, "Assisted run: Extra jump", 12000, 30000},
        {false, 80, 20000, "Assisted run: Speed 80 %", 12000, 30000},
        {false, 100, 15000, nullptr, 15000, 30000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.score);
        gm.assists.extraJump = r.extraJump;
        gm.assists.speedPercent = r.speed;
        gm.CurrentGameMode = GameMode::Endless;
        gm.Level = 2;
        // No run is started here, so the chosen assists are applied by hand, before the score is
        // set and the result shown.
        gm.ApplyAssists();
        gm.RunScore = r.score;
        gm.ShowResult(true);
        const bool marked = gm.ResultAssistMark->gameObject()->activeInHierarchy();
        EXPECT_EQ(marked, r.mark != nullptr);
        if (r.mark) {
            EXPECT_EQ(gm.ResultAssistMark->text, r.mark);
        }
        EXPECT_FLOAT_EQ(gm.normalScoreData, r.best);
        EXPECT_FLOAT_EQ(gm.normalAssistScoreData, r.assistedBest);
        // The stored record is parsed as plain JSON, so the check sees what was written and not
        // the fields the game holds in memory.
        const auto stored =
            nlohmann::json::parse(*g.services->serializer().EntryText(SaveData::SaveFileName));
        EXPECT_FLOAT_EQ(stored[SaveData::kNormalAssistScore].get<float>(), r.assistedBest);
        gm.ClickApplyResult(false);
    }
    // Only the unassisted best earns stars.
    gm.SetStar();
    // Level 2 is the only one with a score here, so the total must equal the stars for 15000,
    // without any part of the assisted 30000.
    EXPECT_EQ(gm.TotalStars, GameManager::EndlessStars(15000));
    // The difficulty window shows the assisted best apart, where there is one.
    gm.ClickDifficultySelectButton();
    for (const char* button : {"NormalButton", "EasyButton"}) {
        ember::GameObject* b = g.scene.Find(button);
        ASSERT_NE(b, nullptr) << button;
        ember::Transform* line = b->transform()->Find("AssistedBestText");
        ASSERT_NE(line, nullptr) << button;
        const bool normal = std::string(button) == "NormalButton";
        // The line exists under both buttons and is only hidden where no assisted best was booked,
        // as on the easy one.
        EXPECT_EQ(line->gameObject()->activeSelf(), normal) << button;
        if (normal) {
            EXPECT_EQ(line->gameObject()->GetComponent<ember::Text>()->text, "Assisted best: 30000");
        }
    }
}

namespace {

// Runs the whole application without a window and plays short input scripts to it, so that key,
// pad and mouse events pass through the same menus as a player's. The selection, the bindings and
// the waiting state are then read from the live scene.
class ControlsWindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        emberstep_app::AppOptions o;
        o.headless = true;
        app = std::make_unique<emberstep_app::Application>(o);
        std::string error;
        ASSERT_TRUE(app->Init(error)) << error;
        // The scene is loaded at once and not on a later frame, because the manager's instance is
        // read on the next line.
        app->scene().LoadSceneNow(0);
        gm = GameManager::instance;
        ASSERT_NE(gm, nullptr);
    }
    // Each call plays its script on the same application, so windows, selection and bindings stay
    // as the last call left them. The steps of the test depend on that order.
    void Run(const char* text) {
        std::string error;
        emberstep_app::Scenario scenario;
        ASSERT_TRUE(emberstep_app::ParseScenario(text, "t.scn", scenario, error)) << error;
        emberstep_app::ScenarioRunner runner(*app, scenario);
        EXPECT_EQ(runner.Run(error), 0) << error;
    }
    // An empty name stands for no selection, so a lost selection fails a comparison and does not
    // crash the test.
    std::string Selected() const {
        ember::GameObject* s = ember::EventSystem::Get(app->scene()).selected();
        return s ? s->name() : "";
    }
    Names Keys(const char* control) const { return Listed(GameInput::Of(*gm).bindings.Of(control).keys); }
    Names Buttons(const char* control) const {
        return Listed(GameInput::Of(*gm).bindings.Of(control).buttons);
    }
    bool Waiting() const { return gm->ControlsUI->GetComponent<ControlRebinder>()->waiting(); }
    std::unique_ptr<emberstep_app::Application> app;
    GameManager* gm = nullptr;
};

}  // namespace

TEST_F(ControlsWindowInput, KeysPadAndMouseRebindAndTheMenuKeysThemselvesCanBeBound) {
    gm->ClickOptionsButton();
    Run("wait 1\nclick ControlsButton\nwait 1\n");
    ASSERT_TRUE(gm->ControlsUI->activeSelf());
    EXPECT_EQ(Selected(), "BindLeftKey1");
    // Return opens the wait; Escape is then bound, not a way out.
    Run("press Down\nwait 1\npress Down\nwait 1\npress Return\nwait 1\n");
    EXPECT_EQ(Selected(), "BindJumpKey1");
    EXPECT_TRUE(Waiting());
    Run("press Escape\nwait 1\n");
    EXPECT_FALSE(Waiting());
    EXPECT_TRUE(gm->ControlsUI->activeSelf());
    EXPECT_EQ(Keys("Jump"), (Names{"Escape", "W", "Up"}));
    // Pause held Escape, so the swap hands it the Space that Jump's slot gave up.
    EXPECT_EQ(Keys("Pause"), (Names{"Space"}));
    // The arrows waited for are bound too, and do not move the selection.
    Run("press Return\nwait 1\npress Down\nwait 1\n");
    EXPECT_EQ(Selected(), "BindJumpKey1");
    EXPECT_EQ(Keys("Jump"), (Names{"Down", "W", "Up"}));

    // The pad: its own buttons for a pad slot; a key stops the wait unchanged.
    Run("repeat 3 pad dpright\nwait 1\n");
    // Three steps right cross the second and third key slots and reach the first pad slot in the
    // same row.
    EXPECT_EQ(Selected(), "BindJumpPad1");
    // The first button opens the wait in its role as the menu's confirm button, and only the
    // second is bound. Fly held b and receives a in exchange.
    Run("pad a\nwait 1\npad b\nwait 1\n");
    EXPECT_EQ(Buttons("Jump"), (Names{"b"}));
    EXPECT_EQ(Buttons("Fly"), (Names{"a", "leftshoulder", "rightshoulder"}));
    // The a button now belongs to Fly but still confirms in the menu, so it opens the wait again.
    Run("pad a\nwait 1\npress K\nwait 1\n");
    EXPECT_FALSE(Waiting());
    EXPECT_EQ(Buttons("Jump"), (Names{"b"}));
    EXPECT_EQ(Keys("Attack"), (Names{"J", "K"})) << "a key does not bind a pad slot";

    // The mouse: a click opens a slot, a click elsewhere stops the wait.
    Run("click BindAttackKey2\nwait 1\npress X\nwait 1\n");
    EXPECT_EQ(Keys("Attack"), (Names{"J", "X"}));
    // The press and release far from any slot end the wait, so the Y that follows reaches no slot.
    Run("click BindAttackKey1\nwait 1\nmouse down 5 5\nwait 1\nmouse up 5 5\nwait 1\npress Y\nwait 1\n");
    EXPECT_EQ(Keys("Attack"), (Names{"J", "X"}));

    // Out of the window by Escape: back to the options, not the main menu.
    Run("press Escape\nwait 1\n");
    // Pause is on Space by now, yet Escape still leaves the window, so the way out does not hang
    // on that binding.
    EXPECT_FALSE(gm->ControlsUI->activeSelf());
    EXPECT_TRUE(gm->OptionsUI->activeSelf());
    EXPECT_EQ(Selected(), "ControlsButton");
}

TEST(ControlBindings, TextsNameTheInputsInUse) {
    ControlBindings table;
    table.Bind("Attack", Device::Keys, 0, "X");
    table.Bind("Pause", Device::Pad, 0, "back");
    table.Bind("Special", Device::Keys, 0, "L");  // its only key: the slot is cleared
    // A place in the text takes the control's first input only, as with Space for Jump's three
    // keys, and a control without one shows a dash. Braces of another kind and a place that is
    // never closed stay as written.
    struct Case {
        const char* text;
        const char* filled;
    } cases[] = {
        {"Attack with {Key:Attack}.", "Attack with X."},
        {"{Key:Pause} or {Pad:Pause}: resume", "Escape or Back: resume"},
        {"daggers ({Key:Special})", "daggers (-)"},
        {"{Key:Left} / {Key:Right}, {Key:Jump}", "Left / Right, Space"},
        {"no inputs, {ColorA} stays", "no inputs, {ColorA} stays"},
        {"cut {Key:Jump", "cut {Key:Jump"},
    };
    for (const Case& c : cases) EXPECT_EQ(table.Fill(c.text), c.filled) << c.text;
}

TEST_F(Assists, TheTutorialAndThePauseScreenNameTheReboundKeys) {
    controls->bindings.Bind("Attack", Device::Keys, 0, "X");
    // The bind went straight to the table, so the texts built from it have to be refreshed by
    // hand.
    gm->RefreshBindingViews();
    StartRun(2);
    gm->TutorialSetText();
    std::vector<ember::WorldText*> lines;
    gm->tutorialText->GetComponentsInChildren<ember::WorldText>(lines, true);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front()->text.find("Attack with X."), std::string::npos) << lines.front()->text;
    std::vector<ember::Text*> texts;
    gm->PauseUI->GetComponentsInChildren<ember::Text>(texts, true);
    // The search at position 0 makes this a test of the line's beginning, so what follows on the
    // pause line is left open.
    const bool named = std::any_of(texts.begin(), texts.end(), [](const ember::Text* t) {
        return t->gameObject()->name() == "PauseKeys" && t->text.rfind("Escape or Start: resume", 0) == 0;
    });
    EXPECT_TRUE(named);
}

TEST(ControlsOptions, InputsSharedInAHandEditedFileAreMarkedInTheWindow) {
    TempFolder folder;
    Preset(folder.path(), [](ember::SettingsStore& s) { s.SetString(key::KeysAttack, "J, Space"); });
    Game g(folder.path());
    const ControlBindings& table = g.bindings();
    // A key on two controls is accepted on loading, since each list is valid by itself. The file
    // replaces Attack's K with Space, which Jump holds by default, so both controls are reported.
    EXPECT_EQ(table.Conflicts(Device::Keys), (std::vector<std::string_view>{"Jump", "Attack"}));
    auto* rebinder = g.gm->ControlsUI->GetComponent<ControlRebinder>();
    for (const ControlRebinder::Slot& s : rebinder->slots) {
        const std::string name = ControlRebinder::SlotName(s.control, s.device, s.index);
        const bool marked = s.caption->color == ember::UIPalette::kBad;
        // The check works both ways: the two slots holding Space must be marked and all others
        // must not. Slot indexes count from 0 but the names from 1, so Attack's index 1 is
        // BindAttackKey2.
        EXPECT_EQ(marked, name == "BindJumpKey1" || name == "BindAttackKey2") << name;
    }
    // A new input in the shared slot ends the sharing.
    GameInput::Of(*g.gm).bindings.Bind("Attack", Device::Keys, 1, "K");
    // The table is a reference to the live one, so it already shows the bind above.
    EXPECT_TRUE(table.Conflicts(Device::Keys).empty());
}

TEST(ControlsResults, AnAssistedEndlessRunLeavesTheGhostOfTheUnassistedBest) {
    TempFolder folder;
    Game g(folder.path());
    GameManager& gm = *g.gm;
    const std::string ghostFile = folder / GhostRun::FileName(1);
    // The assisted run has to come first. After an unassisted one the ghost file would exist
    // already, and its absence could not be checked.
    for (bool assisted : {true, false}) {
        SCOPED_TRACE(assisted);
        gm.assists.extraJump = assisted;
        Stages* easy = nullptr;
        for (Stages* s : gm.EndlessStages)
            if (s && s->Level == 1) easy = s;
        // The search skips empty entries, and the test stops here if no stage of level 1 turned
        // up, because the next line reads from it.
        ASSERT_NE(easy, nullptr);
        gm.EndlessGameSet(easy->EndlessStages);
        gm.GameStart();
        g.Frames(30);
        gm.playerObject->SetActive(false);
        gm.GameOver();
        // These frames give the result screen time to come up, which the next line insists on
        // before the files are looked at.
        g.Frames(130);
        ASSERT_TRUE(gm.ResultUI->activeInHierarchy());
        // The assisted run booked its own best, and the ghost stays the unassisted one's.
        EXPECT_EQ(std::filesystem::exists(ghostFile), !assisted);
        gm.ClickApplyResult(false);
        g.Frames(2);
    }
}

// The key display names the inputs of the hand in use: a controller's press turns
// it to the pad's buttons, a key turns it back.
TEST(ControlsHud, TheKeyDisplayFollowsTheHandLastUsed) {
    TempFolder folder;
    Game g(folder.path());
    ember::Input* in = g.scene.GetSystem<ember::Input>();
    // The press and its release go into one input frame, so even a tap shorter than a frame has to
    // turn the display.
    auto press = [&](ember::InputEventType down, ember::InputEventType up, int code) {
        ember::InputFrame f;
        f.Add(down, code);
        f.Add(up, code);
        in->Apply(f);
        g.Frames(1);
    };
    g.Frames(2);
    EXPECT_EQ(Game::TextOf(g.gm->PCHud, "KeySpace"), "Space");
    press(ember::InputEventType::PadButtonDown, ember::InputEventType::PadButtonUp, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(Game::TextOf(g.gm->PCHud, "Pada"), "A");
    EXPECT_EQ(Game::TextOf(g.gm->PCHud, "Padstart"), "Start");
    // K is one of Attack's keys and not Jump's, so the display turns back on a key that has
    // nothing to do with the cap being read.
    press(ember::InputEventType::KeyDown, ember::InputEventType::KeyUp, SDL_SCANCODE_K);
    EXPECT_EQ(Game::TextOf(g.gm->PCHud, "KeySpace"), "Space");
}

// In the colour-blind-safe palette the tutorial names the colours it draws, not the
// player's chosen ones.
TEST_F(Assists, TheTutorialNamesTheSafePalettesColours) {
    StartRun(3);
    // The text is set again on each call, because the colour names are filled in when the line is
    // written and a palette change has to show in the next one.
    auto line = [&] {
        gm->TutorialSetText();
        std::vector<ember::WorldText*> lines;
        gm->tutorialText->GetComponentsInChildren<ember::WorldText>(lines, true);
        return lines.empty() ? std::string() : lines.front()->text;
    };
    // The angle brackets around the name make the search match a whole coloured label and not part
    // of a longer one.
    EXPECT_NE(line().find(">Blue<"), std::string::npos) << line();
    gm->ClickColorBlindButton();
    const std::string safe = line();
    EXPECT_NE(safe.find(">Sky blue<"), std::string::npos) << safe;
    EXPECT_NE(safe.find(">Vermillion<"), std::string::npos) << safe;
    // The player's own colour name must be gone and not merely joined by the new ones.
    EXPECT_EQ(safe.find(">Blue<"), std::string::npos) << safe;
}
