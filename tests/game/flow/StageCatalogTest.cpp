#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/flow/StageCatalog.h"
#include "game/flow/Stages.h"

using namespace emberstep;

namespace {

// A chapter file holding one story stage whose fields and rules the case replaces.
std::string Chapter(const std::string& stageFields, const std::string& datas) {
    return R"({"chapter": 1, "name": "T", "stages": [{"Level": 3, "OtherName": "t-3", "StageType": "Story",
      "AuroraSpeed": 5, "mapRepeatCount": 2, "blockInterval": 3, "enemyOccur": 10, "eliteOccur": 0,
      "gemAmount": 1)" +
           stageFields + R"(, "Datas": [)" + datas + "]}]}";
}

const std::string kGoodBlock = R"({"Type": "Block", "Params": [1, 50, 10, 0, 0, 0, 0]})";

struct LoadResult {
    StageCatalog catalog;
    std::vector<std::string> log;
};

LoadResult Load(const std::string& text) {
    LoadResult r;
    ember::Log::SetQuiet(true);
    ember::Log::StartCapture();
    r.catalog.LoadChapterText(text, "test.json");
    r.log = ember::Log::StopCapture();
    return r;
}

bool LogHas(const std::vector<std::string>& log, const std::string& part) {
    for (const std::string& l : log)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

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
    if (s && c.stageAccepted) {
        EXPECT_EQ(int(s->Datas.size()), c.rulesKept);
    }
    for (const std::string& part : c.warningParts)
        EXPECT_TRUE(LogHas(r.log, part)) << "missing warning: " << part;
    if (c.warningParts.empty()) {
        EXPECT_TRUE(r.log.empty()) << r.log.front();
    }
}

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
        ValidationCase{"misspelt field",
                       Chapter(R"(, "blockIntervall": 2)", kGoodBlock),
                       true,
                       1,
                       {"unknown field \"blockIntervall\""}}),
    [](const auto& info) {
        std::string n = info.param.label;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(StageCatalog, BadJsonIsAWarningNotACrash) {
    for (const char* text :
         {"", "{", "[1, 2]", "{\"stages\": 3}", "{\"chapter\": 1, \"stages\": [5, null]}"}) {
        LoadResult r = Load(text);
        EXPECT_EQ(r.catalog.stageCount(), 0) << text;
        EXPECT_FALSE(r.log.empty()) << text;
    }
}

TEST(StageCatalog, BossStageNeedsAnArenaButNoRules) {
    LoadResult r = Load(R"({"chapter": 1, "stages": [
        {"Level": 5, "StageType": "Boss", "arena": "Guardian"},
        {"Level": 6, "StageType": "Boss"}]})");
    ASSERT_NE(r.catalog.FindStage(1, 5), nullptr);
    EXPECT_EQ(r.catalog.FindStage(1, 5)->arenaName, "Guardian");
    EXPECT_EQ(r.catalog.FindStage(1, 6), nullptr);
    EXPECT_TRUE(LogHas(r.log, "needs an \"arena\""));
}

TEST(StageCatalog, SecondStageWithTheSameLevelIsRefused) {
    LoadResult r = Load(R"({"chapter": 1, "stages": [
        {"Level": 2, "OtherName": "a", "AuroraSpeed": 1, "blockInterval": 3, "Datas": [{"Type": 0, "Params": [0,0,0,0,0,0,0]}]},
        {"Level": 2, "OtherName": "b", "AuroraSpeed": 1, "blockInterval": 3, "Datas": [{"Type": 0, "Params": [0,0,0,0,0,0,0]}]}]})");
    ASSERT_NE(r.catalog.FindStage(1, 2), nullptr);
    EXPECT_EQ(r.catalog.FindStage(1, 2)->OtherName, "a");
    EXPECT_TRUE(LogHas(r.log, "already in the chapter"));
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
    for (int level = 1; level <= 15; ++level) {
        const StageData* s = catalog.FindStage(1, level);
        ASSERT_NE(s, nullptr) << level;
        const bool boss = level == 5 || level == 15;
        EXPECT_EQ(s->StageType == StageData::Type::Boss, boss) << level;
        if (!boss) {
            EXPECT_GT(s->mapRepeatCount, 0) << "story stages end with a goal";
        }
    }
    // Story stages only get harder: the dead end never slows from one stage to the next.
    float lastSpeed = 0;
    for (int level = 1; level <= 14; ++level) {
        const StageData* s = catalog.FindStage(1, level);
        if (s->StageType == StageData::Type::Boss) continue;
        EXPECT_GE(s->AuroraSpeed, lastSpeed) << level;
        lastSpeed = s->AuroraSpeed;
    }
}

TEST(StageRules, SortKeepsOrderAndSkipsTypesAbove7) {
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
