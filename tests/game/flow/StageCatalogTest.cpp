/*
 * Feeds chapter JSON to a StageCatalog and checks which stages and rules it keeps together with
 * the wording of its warnings. Most of the single-stage texts come from Chapter and go through
 * Load, which captures the log around the call, so that the catalog and its warnings come back as
 * one result. The table of cases separates faults that cost a stage one rule from faults that cost
 * the whole stage. Later tests load several texts into one catalog, a folder with an index, and
 * the chapter that ships with the game, and the last one sorts rules without a catalog. Log
 * capture goes through static calls on Log, so a capture has to be stopped before the next one
 * begins.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/flow/StageCatalog.h"
#include "game/flow/Stages.h"
#include "tests/engine/services/TempFolder.h"

using namespace emberstep;

namespace {

// A chapter file holding one story stage whose fields and rules the case replaces.
std::string Chapter(const std::string& stageFields, const std::string& datas) {
    // The case's fields follow the defaults, so a field such as "enemyOccur": 150 stands twice in
    // the object, and the cases rely on the later one winning. stageFields has to begin with a
    // comma because it is joined on right after the gemAmount value. An empty string leaves the
    // defaults alone. The stage is found as chapter 1, level 3.
    return R"({"chapter": 1, "name": "T", "stages": [{"Level": 3, "OtherName": "t-3", "StageType": "Story",
      "AuroraSpeed": 5, "mapRepeatCount": 2, "blockInterval": 3, "enemyOccur": 10, "eliteOccur": 0,
      "gemAmount": 1)" +
           stageFields + R"(, "Datas": [)" + datas + "]}]}";
}

// A valid rule that most cases put first. It keeps the stage usable when the rule under test is
// skipped, and it makes that rule number 2 in the warnings. Rules are counted from 1 there, but
// parameters from 0: in "parameter 3 (spike chance)" the number is the fourth entry of Params.
const std::string kGoodBlock = R"({"Type": "Block", "Params": [1, 50, 10, 0, 0, 0, 0]})";

// Holds the catalog by value, so a stage pointer from FindStage must not be used after the result
// has gone or has been assigned anew.
struct LoadResult {
    StageCatalog catalog;
    std::vector<std::string> log;
};

// Captures only what LoadChapterText logs, with "test.json" as the source name that warnings
// quote. The return value of the load is dropped, so callers judge by the stages found and by the
// log. Quiet mode stays on afterwards.
LoadResult Load(const std::string& text) {
    LoadResult r;
    ember::Log::SetQuiet(true);
    ember::Log::StartCapture();
    r.catalog.LoadChapterText(text, "test.json");
    r.log = ember::Log::StopCapture();
    return r;
}

// The part has to occur within a single line, letter for letter. Two parts looked up one after the
// other may be found in different lines.
bool LogHas(const std::vector<std::string>& log, const std::string& part) {
    for (const std::string& l : log)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// One row of the table. The label also becomes the test's name. rulesKept is not read for a
// refused stage, so those rows carry 0. An empty warningParts is a strict claim that nothing at
// all was logged, while a filled one only asks for the listed parts and lets further warnings
// pass.
struct ValidationCase {
    const char* label;
    std::string text;
    bool stageAccepted;
    int rulesKept;  // when accepted
    std::vector<std::string> warningParts;
};

class StageValidation : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(StageValidation, WarnsNamingStageAndRuleAndSkipsOrRefuses) {
    const ValidationCase& c = GetParam();
    LoadResult r = Load(c.text);
    const StageData* s = r.catalog.FindStage(1, 3);
    EXPECT_EQ(s != nullptr, c.stageAccepted);
    // Both conditions are needed: a stage wrongly refused must not be read through a null pointer,
    // and one wrongly accepted has already failed above and has no meaningful rule count.
    if (s && c.stageAccepted) {
        EXPECT_EQ(int(s->Datas.size()), c.rulesKept);
    }
    for (const std::string& part : c.warningParts)
        EXPECT_TRUE(LogHas(r.log, part)) << "missing warning: " << part;
    if (c.warningParts.empty()) {
        // The message is evaluated only when the check fails, which means the log has a line, so
        // front() is not called on an empty vector.
        EXPECT_TRUE(r.log.empty()) << r.log.front();
    }
}

// A bad rule is skipped and the stage stays, unless that leaves no Block or Gear rule: "only a
// broken block" loses its one rule and then the stage too. A bad stage field refuses the stage
// even with a good rule. A misspelt field is just warned about. Some values test the reading
// rather than the range: 1e39 and 1e300 exceed the largest float, about 3.4e38, and
// 18446744073709551615 is 2^64 - 1, which would turn into -1 if it were cut down to a signed
// 32-bit number.
INSTANTIATE_TEST_SUITE_P(
    Cases, StageValidation,
    ::testing::Values(
        ValidationCase{
            "clean", Chapter("", kGoodBlock + R"(, {"Type": "Spirit", "Params": [1]})"), true, 2, {}},
        ValidationCase{"too few block params",
                       Chapter("", kGoodBlock + R"(, {"Type": "Block", "Params": [1, 50, 10]})"),
                       true,
                       1,
                       {"\"t-3\"", "rule 2 (Block) has 3 parameters, needs 7"}},
        ValidationCase{"enemy rule without level",
                       Chapter("", kGoodBlock + R"(, {"Type": "Spark", "Params": []})"),
                       true,
                       1,
                       {"rule 2 (Spark) has 0 parameters, needs 1"}},
        ValidationCase{"type above 7",
                       Chapter("", kGoodBlock + R"(, {"Type": 8, "Params": [1]})"),
                       true,
                       1,
                       {"rule 2 has type 8 (above 7)"}},
        ValidationCase{"unknown type name",
                       Chapter("", kGoodBlock + R"(, {"Type": "Dragon", "Params": [1]})"),
                       true,
                       1,
                       {"rule 2 has an unknown \"Type\""}},
        ValidationCase{
            "chance above 100",
            Chapter("", kGoodBlock + R"(, {"Type": "Block", "Params": [1, 50, 10, 101, 0, 0, 0]})"),
            true,
            1,
            {"rule 2 (Block): parameter 3 (spike chance) is 101"}},
        ValidationCase{"negative chance",
                       Chapter("", kGoodBlock + R"(, {"Type": "Block", "Params": [1, -1, 10, 0, 0, 0, 0]})"),
                       true,
                       1,
                       {"rule 2 (Block): parameter 1 (cell chance) is -1"}},
        ValidationCase{"only enemies",
                       Chapter("", R"({"Type": "Spirit", "Params": [1]})"),
                       false,
                       0,
                       {"no usable Block or Gear rule; stage refused"}},
        ValidationCase{"only a broken block",
                       Chapter("", R"({"Type": "Block", "Params": [1]})"),
                       false,
                       0,
                       {"rule 1 (Block) has 1 parameters", "stage refused"}},
        ValidationCase{
            "gear alone is enough", Chapter("", R"({"Type": "Gear", "Params": [45, 2]})"), true, 1, {}},
        ValidationCase{"enemyOccur above 100",
                       Chapter(R"(, "enemyOccur": 150)", kGoodBlock),
                       false,
                       0,
                       {"\"enemyOccur\" 150", "stage refused"}},
        ValidationCase{"eliteOccur below 0",
                       Chapter(R"(, "eliteOccur": -5)", kGoodBlock),
                       false,
                       0,
                       {"\"eliteOccur\" -5"}},
        ValidationCase{"zero blockInterval",
                       Chapter(R"(, "blockInterval": 0)", kGoodBlock),
                       false,
                       0,
                       {"\"blockInterval\" must be positive"}},
        ValidationCase{"endless blockInterval",
                       Chapter(R"(, "blockInterval": 1e39)", kGoodBlock),
                       false,
                       0,
                       {"\"blockInterval\" must be positive"}},
        ValidationCase{"negative AuroraSpeed",
                       Chapter(R"(, "AuroraSpeed": -1)", kGoodBlock),
                       false,
                       0,
                       {"\"AuroraSpeed\" must be positive"}},
        ValidationCase{
            "Level 0", Chapter(R"(, "Level": 0)", kGoodBlock), false, 0, {"\"Level\" 0 is outside"}},
        ValidationCase{"Level 1000",
                       Chapter(R"(, "Level": 1000)", kGoodBlock),
                       false,
                       0,
                       {"\"Level\" 1000 is outside 1..999"}},
        ValidationCase{"unknown algorithm",
                       Chapter(R"(, "StageAlgorithm": "Sideways")", kGoodBlock),
                       false,
                       0,
                       {"unknown \"StageAlgorithm\""}},
        ValidationCase{"text where a number belongs",
                       Chapter(R"(, "gemAmount": "many")", kGoodBlock),
                       false,
                       0,
                       {"\"gemAmount\" is not a whole number"}},
        // Every number a stage gives stays inside what the game can build.
        ValidationCase{"a hundred million gems a block",
                       Chapter(R"(, "gemAmount": 100000000)", kGoodBlock),
                       false,
                       0,
                       {"test.json stage \"t-3\" (Level 3): \"gemAmount\" 100000000 is outside 0..50"}},
        ValidationCase{"negative gems",
                       Chapter(R"(, "gemAmount": -1)", kGoodBlock),
                       false,
                       0,
                       {"\"gemAmount\" -1 is outside 0..50"}},
        ValidationCase{"gems beyond 32 bits",
                       Chapter(R"(, "gemAmount": 18446744073709551615)", kGoodBlock),
                       false,
                       0,
                       {"\"gemAmount\" 18446744073709551615 is outside the 32-bit range"}},
        ValidationCase{"dead end faster than it can close",
                       Chapter(R"(, "AuroraSpeed": 1e9)", kGoodBlock),
                       false,
                       0,
                       {"\"AuroraSpeed\" must be positive and at most 100, is 1000000000"}},
        ValidationCase{"rows a kilometre apart",
                       Chapter(R"(, "blockInterval": 1000)", kGoodBlock),
                       false,
                       0,
                       {"\"blockInterval\" must be positive and at most 10, is 1000"}},
        ValidationCase{"two billion batches",
                       Chapter(R"(, "mapRepeatCount": 2000000000)", kGoodBlock),
                       false,
                       0,
                       {"\"mapRepeatCount\" 2000000000 is outside 0..100"}},
        ValidationCase{"negative price",
                       Chapter(R"(, "Price": -5)", kGoodBlock),
                       false,
                       0,
                       {"\"Price\" -5 is outside 0..1000000"}},
        ValidationCase{"endless difficulty 4",
                       Chapter(R"(, "StageType": "Endless", "Level": 4)", kGoodBlock),
                       false,
                       0,
                       {"\"Level\" 4 is outside 1..3 (an endless stage's difficulty)"}},
        ValidationCase{"gear turning a thousand times over",
                       Chapter("", kGoodBlock + R"(, {"Type": "Gear", "Params": [1e30, 2]})"),
                       true,
                       1,
                       {"rule 2 (Gear): parameter 0 (degree) is 1e+30, outside -180..180; rule skipped"}},
        ValidationCase{"gear with a billion blocks",
                       Chapter("", kGoodBlock + R"(, {"Type": "Gear", "Params": [45, 1e9]})"),
                       true,
                       1,
                       {"rule 2 (Gear): parameter 1 (blocks) is 1000000000, outside 0..3"}},
        ValidationCase{"gear with negative blocks",
                       Chapter("", kGoodBlock + R"(, {"Type": "Gear", "Params": [45, -1]})"),
                       true,
                       1,
                       {"parameter 1 (blocks) is -1, outside 0..3"}},
        ValidationCase{"only a broken gear",
                       Chapter("", R"({"Type": "Gear", "Params": [45, 4]})"),
                       false,
                       0,
                       {"parameter 1 (blocks) is 4", "no usable Block or Gear rule; stage refused"}},
        ValidationCase{"spirit of level ten billion",
                       Chapter("", kGoodBlock + R"(, {"Type": "Spirit", "Params": [1e10]})"),
                       true,
                       1,
                       {"rule 2 (Spirit): parameter 0 (level) is 10000000000, outside 0..4"}},
        ValidationCase{"spark of level 0",
                       Chapter("", kGoodBlock + R"(, {"Type": "Spark", "Params": [0]})"),
                       true,
                       1,
                       {"rule 2 (Spark): parameter 0 (level) is 0, outside 1..4"}},
        ValidationCase{"alien of level 2.5",
                       Chapter("", kGoodBlock + R"(, {"Type": "Alien", "Params": [2.5]})"),
                       true,
                       1,
                       {"rule 2 (Alien): parameter 0 (level) is 2.5, not a whole number"}},
        ValidationCase{
            "spirit levels 0 and 4 are kept",
            Chapter("",
                    kGoodBlock + R"(, {"Type": "Spirit", "Params": [0]}, {"Type": "Spirit", "Params": [4]})"),
            true,
            3,
            {}},
        ValidationCase{"shape 7",
                       Chapter("", kGoodBlock + R"(, {"Type": "Block", "Params": [7, 50, 10, 0, 0, 0, 0]})"),
                       true,
                       1,
                       {"rule 2 (Block): parameter 0 (shape) is 7, outside 0..4"}},
        ValidationCase{
            "shapes 0 and 4 are single blocks",
            Chapter(
                "",
                R"({"Type": "Block", "Params": [0, 0, 0, 0, 0, 0, 0]}, {"Type": "Block", "Params": [4, 0, 0, 0, 0, 0, 0]})"),
            true,
            2,
            {}},
        ValidationCase{"parameter beyond a float",
                       Chapter("", kGoodBlock + R"(, {"Type": "Chaser", "Params": [1e300]})"),
                       true,
                       1,
                       {"rule 2 (Chaser): parameter 0 is 1e+300, outside the range of a float"}},
        ValidationCase{"misspelt field",
                       Chapter(R"(, "blockIntervall": 2)", kGoodBlock),
                       true,
                       1,
                       {"unknown field \"blockIntervall\""}}),
    [](const auto& info) {
        std::string n = info.param.label;
        // googletest accepts only letters, digits and underscores in these names and wants them
        // unique, so "type above 7" becomes type_above_7, and two labels must not differ in
        // punctuation alone. The cast is needed because isalnum is undefined for a negative char.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(StageCatalog, BadJsonIsAWarningNotACrash) {
    // The faults go from the outside inwards: no text, an unclosed object, an array at the top, a
    // number in place of the stage list, and list entries that are not objects. None may yield a
    // stage, and none may pass in silence.
    for (const char* text :
         {"", "{", "[1, 2]", "{\"stages\": 3}", "{\"chapter\": 1, \"stages\": [5, null]}"}) {
        LoadResult r = Load(text);
        EXPECT_EQ(r.catalog.stageCount(), 0) << text;
        EXPECT_FALSE(r.log.empty()) << text;
    }
}

TEST(StageCatalog, BossStageNeedsAnArenaButNoRules) {
    // Both stages lack "Datas", which would refuse a story stage. Only the arena separates them,
    // and the refusal of level 6 leaves level 5 in place.
    LoadResult r = Load(R"({"chapter": 1, "stages": [
        {"Level": 5, "StageType": "Boss", "arena": "Guardian"},
        {"Level": 6, "StageType": "Boss"}]})");
    ASSERT_NE(r.catalog.FindStage(1, 5), nullptr);
    EXPECT_EQ(r.catalog.FindStage(1, 5)->arenaName, "Guardian");
    EXPECT_EQ(r.catalog.FindStage(1, 6), nullptr);
    EXPECT_TRUE(LogHas(r.log, "needs an \"arena\""));
}

TEST(StageCatalog, SecondStageWithTheSameLevelIsRefused) {
    // Both stages are valid on their own, so the shared level is the only reason for a refusal.
    // The names tell which one was kept: the first stays and the second does not replace it.
    LoadResult r = Load(R"({"chapter": 1, "stages": [
        {"Level": 2, "OtherName": "a", "AuroraSpeed": 1, "blockInterval": 3, "Datas": [{"Type": 0, "Params": [0,0,0,0,0,0,0]}]},
        {"Level": 2, "OtherName": "b", "AuroraSpeed": 1, "blockInterval": 3, "Datas": [{"Type": 0, "Params": [0,0,0,0,0,0,0]}]}]})");
    ASSERT_NE(r.catalog.FindStage(1, 2), nullptr);
    EXPECT_EQ(r.catalog.FindStage(1, 2)->OtherName, "a");
    EXPECT_TRUE(LogHas(r.log, "already in the chapter"));
}

TEST(StageCatalog, DeeplyNestedFileIsRefusedAndWarningsQuoteOnlyAnExcerpt) {
    // A million levels of nesting could exhaust the stack of a parser that recurses into each one.
    // The depth limit of 64 is reached long before that and costs the whole file, so even the
    // stage around the deep value is not loaded.
    const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
    LoadResult r = Load(Chapter("", R"({"Type": )" + deep + "}"));
    EXPECT_EQ(r.catalog.stageCount(), 0);
    ASSERT_EQ(r.log.size(), 1u);
    EXPECT_NE(r.log[0].find("test.json: nested deeper than 64 levels; file skipped"), std::string::npos)
        << r.log[0].substr(0, 200);

    // A wide value where a rule's type belongs is named by its kind and a few characters.
    r = Load(Chapter("", kGoodBlock + R"(, {"Type": ")" + std::string(100000, 'x') + R"("})"));
    // The rule's type is 100000 characters long, yet the one warning must stay below 200, so the
    // value can only be quoted in part. The assertion on the size comes first because log[0] is
    // read after it.
    ASSERT_EQ(r.log.size(), 1u);
    EXPECT_LT(r.log[0].size(), 200u);
    EXPECT_NE(r.log[0].find("rule 2 has an unknown \"Type\" string \"xxxx"), std::string::npos) << r.log[0];
}

// Story, bonus and boss stages share one numbering across the chapters of a list;
// endless difficulties and the alternative list number apart from it.
TEST(StageCatalog, OneNumberingForStoryBonusAndBossStagesAcrossChapters) {
    // Begins with a comma because it is joined on behind the stage type. Boss stages get an arena
    // in its place, so each generated stage is valid by itself and only its level can refuse it.
    const std::string rules =
        R"(, "AuroraSpeed": 1, "blockInterval": 3, "Datas": [{"Type": 0, "Params": [1,50,0,0,0,0,0]}])";
    auto stage = [&](int level, const char* name, const char* type) {
        const std::string tail = std::string(type) == "Boss" ? R"(, "arena": "Guardian")" : rules;
        return R"({"Level": )" + std::to_string(level) + R"(, "OtherName": ")" + name +
               R"(", "StageType": ")" + type + "\"" + tail + "}";
    };
    ember::Log::SetQuiet(true);
    ember::Log::StartCapture();
    StageCatalog catalog;
    // The order decides who wins. The bonus stage comes after the story stage with level 5 and is
    // refused. The endless stage with level 2 comes before "second" and does not block it, as its
    // level is a difficulty.
    catalog.LoadChapterText(R"({"chapter": 1, "stages": [)" + stage(5, "story", "Story") + ", " +
                                stage(5, "bonus", "Bonus") + ", " + stage(2, "easy?", "Endless") + ", " +
                                stage(2, "second", "Story") + "]}",
                            "one.json");
    // The boss stage clashes with "second" from the file before, although it is the first level 2
    // in its own chapter. Level 16 is free and is kept.
    catalog.LoadChapterText(
        R"({"chapter": 2, "stages": [)" + stage(2, "boss", "Boss") + ", " + stage(16, "2-1", "Story") + "]}",
        "two.json");
    // Level 5 is taken in the story list but free in this one. The text also carries no "chapter",
    // and the exact count of two warnings below shows that the alternative list can do without it.
    catalog.LoadChapterText(R"({"stages": [)" + stage(5, "hard", "Story") + "]}", "hard.json",
                            StageList::Alternative);
    const std::vector<std::string> log = ember::Log::StopCapture();

    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("one.json stage \"bonus\" (Level 5): a story, bonus or boss stage with Level 5 is "
                          "already in the chapter (\"story\", Story); stage refused"),
              std::string::npos)
        << log[0];
    EXPECT_NE(log[1].find("two.json stage \"boss\" (Level 2): a story, bonus or boss stage with Level 2 is "
                          "already in chapter 1 of the story list (\"second\", Story)"),
              std::string::npos)
        << log[1];
    ASSERT_NE(catalog.FindStoryStage(5), nullptr);
    EXPECT_EQ(catalog.FindStoryStage(5)->OtherName, "story");
    EXPECT_EQ(catalog.FindStoryStage(2)->OtherName, "second");
    // The endless stage has the same level and was loaded earlier, yet the lookup passes over it.
    EXPECT_EQ(catalog.FindStage(1, 2)->OtherName, "second");
    EXPECT_EQ(catalog.FindStoryStage(16)->OtherName, "2-1");
    EXPECT_EQ(catalog.FindStage(2, 16)->OtherName, "2-1");
    // Seven stages were offered and two were refused, which leaves 5.
    EXPECT_EQ(catalog.stageCount(), 5);  // the endless difficulty and the hard-mode stage stay
}

TEST(StageCatalog, ChapterNumbersAreCheckedAndNotRepeated) {
    // With no "chapter" given, the number counts as 0 and falls below the range. This is the
    // ordinary list, where a file must have a number.
    LoadResult r = Load(R"({"stages": []})");
    EXPECT_TRUE(LogHas(r.log, "test.json: \"chapter\" 0 is outside 1..99; file skipped"));
    r = Load(R"({"chapter": 100, "stages": []})");
    EXPECT_TRUE(LogHas(r.log, "\"chapter\" 100 is outside 1..99"));
    // Loaded before the capture starts, so that only the warning of the second file is checked.
    // The chapter has no stages, and its number still counts as taken.
    r.catalog.LoadChapterText(R"({"chapter": 4, "stages": []})", "a.json");
    ember::Log::StartCapture();
    EXPECT_FALSE(r.catalog.LoadChapterText(R"({"chapter": 4, "stages": []})", "b.json"));
    EXPECT_TRUE(LogHas(ember::Log::StopCapture(), "b.json: chapter 4 is already loaded; file skipped"));
}

TEST(StageCatalog, IndexListsTheChaptersAndTheAlternativeList) {
    ember::testing::TempFolder dir;
    const std::string stage =
        R"({"Level": 3, "OtherName": "%", "AuroraSpeed": 1, "blockInterval": 3, "Datas": [{"Type": 0, "Params": [1,50,0,0,0,0,0]}]})";
    auto named = [&](const char* name) {
        std::string s = stage;
        // Swaps the mark for the name in a copy, so the template can be used again. The template
        // must contain the mark, because replace throws when find returns npos.
        s.replace(s.find('%'), 1, name);
        return s;
    };
    // The index names its files without a folder, and both lie beside it.
    ember::testing::WriteText(dir / "index.json",
                              R"({"chapters": ["c1.json"], "alternative": ["hard.json"]})");
    ember::testing::WriteText(dir / "c1.json", R"({"chapter": 1, "stages": [)" + named("1-3") + "]}");
    ember::testing::WriteText(dir / "hard.json", R"({"stages": [)" + named("H-3") + "]}");
    ember::Log::SetQuiet(true);
    ember::Log::StartCapture();
    StageCatalog catalog;
    EXPECT_EQ(catalog.LoadDirectory(dir.path()), 2);
    EXPECT_TRUE(ember::Log::StopCapture().empty());
    ASSERT_EQ(catalog.chapters.size(), 2u);
    // The alternative file comes second. It uses level 3 as well, but FindStoryStage below still
    // returns the stage of the story list, so the two lists do not mix.
    EXPECT_EQ(catalog.chapters[1].list, StageList::Alternative);
    EXPECT_EQ(catalog.chapters[1].stages.at(0).OtherName, "H-3");
    EXPECT_EQ(catalog.FindStoryStage(3)->OtherName, "1-3");
}

TEST(StageCatalog, ShippedChapterOneLoadsWithoutWarnings) {
    ember::Log::SetQuiet(true);
    ember::Log::StartCapture();
    StageCatalog catalog;
    catalog.LoadDirectory(StageCatalog::DefaultDirectory());
    const std::vector<std::string> log = ember::Log::StopCapture();
    EXPECT_TRUE(log.empty()) << log.front();
    const ChapterData* c = catalog.FindChapter(1);
    ASSERT_NE(c, nullptr);
    // Levels 5, 20 and 35 of the story list are bonus stages and 15, 30 and 45 bosses,
    // as the unlock rule skips every level that leaves 5 when divided by 15.
    for (int level = 1; level <= 15; ++level) {
        const StageData* s = catalog.FindStage(1, level);
        ASSERT_NE(s, nullptr) << level;
        const StageData::Type type = level == 5    ? StageData::Type::Bonus
                                     : level == 15 ? StageData::Type::Boss
                                                   : StageData::Type::Story;
        EXPECT_EQ(s->StageType, type) << level;
        // Compares pointers: both lookups have to lead to the same stage object, not just to two
        // with equal contents.
        EXPECT_EQ(catalog.FindStoryStage(level), s) << level;
        // A count of 0 means an unlimited stage, which makes batch after batch and never shows a
        // goal, so a shipped story stage with 0 could not be finished.
        if (type == StageData::Type::Story) {
            EXPECT_GT(s->mapRepeatCount, 0) << "story stages end with a goal";
        }
    }
    EXPECT_EQ(catalog.FindStage(1, 15)->arenaName, "Guardian");
    // Story stages only get harder: the dead end never slows from one stage to the next.
    float lastSpeed = 0;
    // Ends at 14 because 15 is the boss. The bonus stage is passed over without touching
    // lastSpeed, so level 6 is compared with level 4. Equal speeds are allowed. The pointer needs
    // no check here, as the loop above has asserted that each of these levels exists.
    for (int level = 1; level <= 14; ++level) {
        const StageData* s = catalog.FindStage(1, level);
        if (s->StageType != StageData::Type::Story) continue;
        EXPECT_GE(s->AuroraSpeed, lastSpeed) << level;
        lastSpeed = s->AuroraSpeed;
    }
}

TEST(StageRules, SortKeepsOrderAndSkipsTypesAbove7) {
    // Seven rules go in and six come out. Blocks and gears go to the objects as Block 1, Gear 2,
    // Block 4. Spirit and Alien go to the enemies, and Cloud to the elites. The rule of type 9
    // lands in none of the lists. The order of the input is kept within each list.
    std::vector<ObjectData> datas = {
        {ObjectType::Spirit, {1}}, {ObjectType::Block, {1}}, {ObjectType(9), {}},     {ObjectType::Cloud, {}},
        {ObjectType::Gear, {2}},   {ObjectType::Alien, {3}}, {ObjectType::Block, {4}}};
    std::vector<ObjectData> objects{{ObjectType::Block, {99}}}, enemies, elites;
    SortStageRules(datas, objects, enemies, elites);
    ASSERT_EQ(objects.size(), 3u);  // the list is emptied first
    EXPECT_EQ(objects[0].Params[0], 1);
    EXPECT_EQ(objects[1].Type, ObjectType::Gear);
    EXPECT_EQ(objects[2].Params[0], 4);
    ASSERT_EQ(enemies.size(), 2u);
    EXPECT_EQ(enemies[0].Type, ObjectType::Spirit);
    EXPECT_EQ(enemies[1].Type, ObjectType::Alien);
    ASSERT_EQ(elites.size(), 1u);
    EXPECT_EQ(elites[0].Type, ObjectType::Cloud);
}

}  // namespace
