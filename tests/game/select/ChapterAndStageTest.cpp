// Chapter and stage buttons: what opens them, what they show, and what a press does.
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "game/flow/StageCatalog.h"
#include "tests/game/select/SelectFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

// What a locked press may not change: the run, the record, the windows and buttons.
nlohmann::json Observable(nlohmann::json d) {
    // Only these six parts are compared, so a press may change other parts of the dump, such as
    // what it reports by itself. The names must match the dump's keys, since a missing key reads
    // as null on both sides and compares equal.
    return {{"game", d["game"]},           {"record", d["record"]},   {"storedRecord", d["storedRecord"]},
            {"selection", d["selection"]}, {"windows", d["windows"]}, {"pooled", d["pooled"]}};
}

// One value of stageData and whether chapter 2 should be open at it.
struct ChapterCase {
    int stageData;
    bool open;
};

class ChapterTwo : public SelectFixture, public ::testing::WithParamInterface<ChapterCase> {};

// Chapter 2 asks for stage 15: it opens once stage 16 is unlocked, not at 15.
TEST_P(ChapterTwo, OpensOnceTheStoryIsPastItsRequiredLevel) {
    const ChapterCase c = GetParam();
    // The record is changed before the window is opened, because opening it brings the buttons up
    // to date.
    gm->stageData = c.stageData;
    gm->ClickChapterSelectButton();
    Chapters* two = Chapter(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->RequiredLevel, 15);
    // The dumped list counts from zero, so entry 1 is chapter 2.
    EXPECT_EQ(Selection()["chapters"][1]["locked"], !c.open);
    // The name and the lock text take turns: exactly one of them is visible.
    EXPECT_EQ(two->NameText->gameObject()->activeSelf(), c.open);
    EXPECT_EQ(two->LockText->gameObject()->activeSelf(), !c.open);

    mixer->ClearRecentSounds();
    ASSERT_TRUE(Click("Chapter2Button"));
    // An open and a locked chapter answer with the same sound, and only the figure after the @
    // tells them apart.
    EXPECT_EQ(Sounds(), std::vector<std::string>{c.open ? "Sfx_Gem@0.5" : "Sfx_Gem@0.25"});
    // A locked press leaves no chapter selected, and the chapter's area stays hidden.
    EXPECT_EQ(gm->CurrentSelectedChapter, c.open ? two : nullptr);
    EXPECT_EQ(Shown(two->Area), c.open);
}

INSTANTIATE_TEST_SUITE_P(StageData, ChapterTwo,
                         ::testing::Values(ChapterCase{15, false}, ChapterCase{16, true}));

TEST_F(SelectFixture, ShippedChaptersAskForLevelsZeroFifteenAndThirty) {
    ASSERT_EQ(gm->Chapters.size(), 3u);
    EXPECT_EQ(gm->Chapters[0]->RequiredLevel, 0);
    EXPECT_EQ(gm->Chapters[1]->RequiredLevel, 15);
    EXPECT_EQ(gm->Chapters[2]->RequiredLevel, 30);
    EXPECT_EQ(gm->Chapters[0]->Stages.size(), 15u);
    // The same strict rule holds here: stageData 1 is above the required level 0.
    EXPECT_TRUE(gm->Chapters[0]->IsOpen()) << "a fresh record (stageData 1) opens chapter 1";
}

// A stage is playable up to the newest one (Level == stageData); its stars are the record's.
TEST_F(SelectFixture, StageButtonsShowLocksAndStarsFromTheRecord) {
    gm->stageData = 4;
    // starDatas counts from zero, so index 0 belongs to stage 1 and index 4 to stage 5.
    gm->starDatas[0] = 3;
    gm->starDatas[1] = 1;
    gm->starDatas[2] = 2;
    gm->starDatas[4] = 3;  // stars beyond the unlocked stages are shown as stored
    Chapter(1)->ClickChapter();
    const nlohmann::json stages = Selection()["chapters"][0]["stages"];
    // Stage 4 equals stageData and is open without stars, while stage 5 is locked and still shows
    // its stored three.
    const struct {
        int level;
        bool locked;
        int stars;
    } want[] = {{1, false, 3}, {2, false, 1}, {3, false, 2}, {4, false, 0}, {5, true, 3}, {6, true, 0}};
    for (const auto& w : want) {
        EXPECT_EQ(stages[w.level - 1]["locked"], w.locked) << w.level;
        EXPECT_EQ(stages[w.level - 1]["stars"], w.stars) << w.level;
    }
    gm->ClickChapterSelectButton();
    // The sum includes the stars of locked stage 5: 3 + 1 + 2 + 3 = 9. The maximum is 15 stages
    // with three stars each.
    EXPECT_EQ(Chapter(1)->StarText->text, "9 / 45");
}

TEST_F(SelectFixture, ALockedStageAnswersWithTheGemSoundAndChangesNothing) {
    Chapter(1)->ClickChapter();
    // One frame passes before the snapshot, so whatever opening the chapter still does on the next
    // frame is not blamed on the press.
    Frames(1);
    const nlohmann::json before = Observable(Dump());
    mixer->ClearRecentSounds();
    ASSERT_TRUE(Click("StageButton2"));
    EXPECT_EQ(Sounds(), std::vector<std::string>{"Sfx_Gem@0.25"});
    EXPECT_EQ(Observable(Dump()), before);

    // The newest stage is the one a fresh record plays.
    ASSERT_TRUE(Click("StageButton1"));
    EXPECT_EQ(gm->CurrentGameMode, GameMode::Story);
    EXPECT_EQ(gm->Level, 1);
}

// The bonus stage's light says it can be played: unlocked and rested.
TEST_F(SelectFixture, BonusLightNeedsTheStageUnlockedAndTheCoolDownOver) {
    // The first two rows each break one condition alone: stage 5 is still locked at stageData 4,
    // and a cool-down of 1 is not over. A negative cool-down counts as rested.
    const struct {
        int stageData, coolDown;
        bool light;
    } cases[] = {{4, 0, false}, {5, 1, false}, {5, 0, true}, {9, -2, true}};
    Stages* bonus = FindChapterStage(scene, 1, 5);
    ASSERT_NE(bonus, nullptr);
    for (const auto& c : cases) {
        gm->stageData = c.stageData;
        gm->bonusCoolDownData = c.coolDown;
        // SetStage works the light out again from both values, so it must follow the assignments.
        bonus->SetStage();
        EXPECT_EQ(bonus->Light->activeSelf(), c.light) << c.stageData << " " << c.coolDown;
    }
}

// The chapter's shortcut to the shop is lit by the shop's own rule, as the main menu's is.
TEST_F(SelectFixture, TheUpgradeShortcutIsOutlinedWhileAnUpgradeIsAffordable) {
    for (int gems : {0, 1000000}) {
        gm->gemData = gems;
        // Going back to the main menu makes each round open the chapter afresh with the new number
        // of gems.
        gm->ShowMainMenu();
        Chapter(1)->ClickChapter();
        EXPECT_TRUE(Chapter(1)->UpgradeButton->activeSelf());
        // The outline follows affordability. Comparing with zero is enough here because the two
        // amounts lie at the extremes, and the button itself stays visible for both.
        EXPECT_EQ(Chapter(1)->OutLine->activeSelf(), gems > 0) << gems;
    }
}

TEST_F(SelectFixture, TheAlternativeListHasItsOwnWindow) {
    ASSERT_FALSE(gm->AlterStages.empty());
    gm->ClickAlterStageSelectButton();
    EXPECT_TRUE(Shown(gm->HardModeStageSelectUI));
    EXPECT_EQ(Selection()["alterStages"][1]["locked"], true);
    ASSERT_TRUE(Click("HardStageButton1"));
    // Buttons are numbered from 1 and the list from 0, so HardStageButton1 starts entry 0.
    EXPECT_EQ(gm->currentStage, gm->AlterStages[0]);
}

TEST(StageContent, ShippedEndlessPoolsAndChaptersLoadWithoutWarnings) {
    ember::Log::SetQuiet(true);
    // Capturing has to begin before the load, or warnings from the shipped files would be missed.
    ember::Log::StartCapture();
    StageCatalog catalog;
    catalog.LoadDirectory(StageCatalog::DefaultDirectory());
    const std::vector<std::string> log = ember::Log::StopCapture();
    EXPECT_TRUE(log.empty()) << log.front();
    ASSERT_EQ(catalog.difficulties.size(), 3u);
    for (int level = 1; level <= 3; ++level) {
        const EndlessDifficulty* d = catalog.FindDifficulty(level);
        // A missing difficulty ends the test here, which lets the price checks below use the
        // pointers without testing them.
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->pool.empty());
        for (const StageData& s : d->pool) EXPECT_EQ(s.Level, level) << "a run books its score by Level";
    }
    // Prices must rise strictly from each difficulty to the next.
    EXPECT_LT(catalog.FindDifficulty(1)->button.Price, catalog.FindDifficulty(2)->button.Price);
    EXPECT_LT(catalog.FindDifficulty(2)->button.Price, catalog.FindDifficulty(3)->button.Price);
}

struct ContentCase {
    const char* text;
    const char* warning;  // part of the one warning; empty when the text is accepted
    // How many difficulties remain loaded. It can be 1 even with a warning, when only a part of
    // the text was refused.
    size_t difficulties;
};

// These cases load text straight into a catalog, so they need no scene and no select fixture.
class EndlessContent : public ::testing::TestWithParam<ContentCase> {};

TEST_P(EndlessContent, EveryFieldIsCheckedWithItsLimit) {
    const ContentCase& c = GetParam();
    ember::Log::SetQuiet(true);
    ember::Log::StartCapture();
    StageCatalog catalog;
    catalog.LoadEndlessText(c.text, "endless.json");
    const std::vector<std::string> log = ember::Log::StopCapture();
    EXPECT_EQ(catalog.difficulties.size(), c.difficulties) << c.text;
    // An empty string marks the accepted case, where nothing at all may be logged.
    if (*c.warning == 0) {
        EXPECT_TRUE(log.empty()) << log.front();
    } else {
        ASSERT_EQ(log.size(), 1u) << log[0];
        EXPECT_NE(log[0].find(c.warning), std::string::npos) << log[0];
    }
}

// A valid pool to paste into a case, so that the field under test is the only thing to warn about.
// It is a string literal, which the compiler joins to the literals beside it.
#define POOL \
    R"("stages": [{"AuroraSpeed": 5, "blockInterval": 3, "Datas": [{"Type": "Block", "Params": [1, 50, 0, 0, 0, 0, 0]}]}])"
// A bad Level or Price, or a pool without stages, costs the whole difficulty. A fault in one of
// two stages costs only a warning, and a repeated Level keeps the one difficulty already loaded.
INSTANTIATE_TEST_SUITE_P(
    Cases, EndlessContent,
    ::testing::Values(
        ContentCase{R"({"difficulties": [{"Level": 2, "Price": 10, )" POOL "}]}", "", 1},
        ContentCase{R"({"difficulties": [{"Level": 4, )" POOL "}]}",
                    "endless.json difficulty 1: \"Level\" 4 is outside 1..3", 0},
        ContentCase{R"({"difficulties": [{"Level": 1, "Price": -1, )" POOL "}]}",
                    "\"Price\" -1 is outside 0..1000000", 0},
        ContentCase{R"({"difficulties": [{"Level": 1, "stages": []}]})", "no usable stage to pick from", 0},
        ContentCase{R"({"difficulties": [{"Level": 1, "stages": [{"mapRepeatCount": 2, "AuroraSpeed": 5,
                       "blockInterval": 3, "Datas": [{"Type": "Block", "Params": [1, 50, 0, 0, 0, 0, 0]}]},
                       {"AuroraSpeed": 5, "blockInterval": 3, "Datas": [{"Type": "Gear", "Params": [30, 1]}]}]}]})",
                    "\"mapRepeatCount\" 2 must be 0 in an endless pool", 1},
        ContentCase{
            R"({"difficulties": [{"Level": 1, "stages": [{"Level": 2, "AuroraSpeed": 5, "blockInterval": 3,
                       "Datas": [{"Type": "Block", "Params": [1, 50, 0, 0, 0, 0, 0]}]}, )"
            R"({"AuroraSpeed": 5, "blockInterval": 3, "Datas": [{"Type": "Gear", "Params": [30, 1]}]}]}]})",
            "only Endless stages of its own Level 1", 1},
        ContentCase{R"({"difficulties": [{"Level": 1, )" POOL R"(}, {"Level": 1, )" POOL "}]}",
                    "difficulty 1 is already loaded", 1}));
#undef POOL

TEST(StageContent, ChapterRequiredLevelIsRangeChecked) {
    // Both ends of the range 0..998 are tried together with their outer neighbours, and 1.5 shows
    // that a fraction is refused even inside the range.
    const struct {
        const char* value;
        bool accepted;
    } cases[] = {{"0", true}, {"998", true}, {"999", false}, {"-1", false}, {"1.5", false}};
    for (const auto& c : cases) {
        ember::Log::SetQuiet(true);
        ember::Log::StartCapture();
        // Each value gets its own catalog and its own capture, so a chapter or warning from the
        // previous round cannot affect this one.
        StageCatalog catalog;
        catalog.LoadChapterText(
            std::string(R"({"chapter": 2, "RequiredLevel": )") + c.value + R"(, "stages": []})", "c2.json");
        const std::vector<std::string> log = ember::Log::StopCapture();
        // A refused value drops the whole chapter instead of falling back to a default level.
        EXPECT_EQ(catalog.FindChapter(2) != nullptr, c.accepted) << c.value;
        if (!c.accepted) {
            ASSERT_EQ(log.size(), 1u) << c.value;
            EXPECT_NE(log[0].find("c2.json: \"RequiredLevel\""), std::string::npos) << log[0];
        }
    }
}

}  // namespace
