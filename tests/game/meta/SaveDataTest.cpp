// The saved record: its copy to and from the controller's live fields, and its
// JSON form with the values it refuses.
#include <nlohmann/json.hpp>

#include "engine/services/SaveSerializer.h"
#include "game/meta/SaveData.h"
#include "tests/game/flow/GameFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

// A record with a distinct value in every field.
SaveData Distinct() {
    // Star entries stay in 0..3 and Obs_flyingData is 3, the highest level a record may hold;
    // anything beyond would make the strict reader refuse this record.
    SaveData d;
    d.Obs_firstLaunchData = true;
    d.Obs_alterStorySwitched = true;
    d.Obs_Subscribed = true;
    d.Obs_GuardianBossReward = true;
    d.Obs_CopyBossReward = true;
    d.Obs_endingData = 1;
    d.Obs_gemData = 12345;
    d.Obs_stageData = 7;
    d.Obs_starDatas = {3, 2, 1, 0, 3, 3};
    d.Obs_healthData = 5;
    d.Obs_powerData = 2;
    d.Obs_specialData = 4;
    d.Obs_flyingData = 3;
    d.Obs_easyData = 1;
    d.Obs_normalData = 0;
    d.Obs_hardData = 2;
    d.Obs_bonusCoolDownData = -3;
    d.colorButtonData = 1;
    d.endlessButtonData = 1;
    d.extrasButtonData = 1;
    d.infoButtonData = 1;
    d.subscribeButtonData = 1;
    d.startButtonData = 1;
    d.Obs_Gems = 77;
    // Must equal what a load counts: the six levels give 3+2+1+0+3+3 = 12, so the three scores
    // account for the other 3.
    d.Obs_Star = 15;
    // All three fractions are exact in binary floating point, so the copies can be compared with
    // plain equality.
    d.Obs_easyScoreData = 5000.5f;
    d.Obs_normalScoreData = 12000.25f;
    d.Obs_hardScoreData = 0.125f;
    d.playerColorData = "Green";
    d.enemyColorData = "Purple";
    d.speicialTutorialData = true;
    d.flyingTutorialData = true;
    return d;
}

TEST_F(GameFixture, TheRecordCarriesEveryLiveFieldBothWaysAndNeverSharesTheStarList) {
    const SaveData original = Distinct();
    EXPECT_FALSE(gm->MigrateData(true, &original).has_value());
    EXPECT_EQ(gm->gemData, 12345);
    EXPECT_TRUE(gm->hardModeSwitched);
    EXPECT_EQ(gm->RunGems, 77);
    EXPECT_EQ(gm->TotalStars, 15);
    // With true the call fills the live fields and returns nothing; with false it returns a record
    // made from the live fields.
    const std::optional<SaveData> saved = gm->MigrateData(false, &original);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(*saved, original);
    // Changing the live list exposes sharing in either direction: saved would change if the save
    // shared its list, original if the load did.
    gm->starDatas[0] = 1;
    EXPECT_EQ(saved->Obs_starDatas[0], 3) << "the record owns its own star list";
    EXPECT_EQ(original.Obs_starDatas[0], 3);
    // Loading nothing changes nothing.
    gm->gemData = 9;
    // 9 differs from the 12345 loaded earlier, so a null record that reset or reloaded the fields
    // would show.
    EXPECT_FALSE(gm->MigrateData(true, nullptr).has_value());
    EXPECT_EQ(gm->gemData, 9);
}

TEST(SaveDataJson, WritesEveryFieldInDeclarationOrderAndReadsItBack) {
    const SaveData original = Distinct();
    const std::string text = ember::ToJsonText(original);
    // rfind with position 0 matches only at the very start, so this is a prefix check. A plain
    // nlohmann::json would sort its keys and put Obs_CopyBossReward first.
    EXPECT_EQ(text.rfind("{\"Obs_firstLaunchData\":true,\"Obs_alterStorySwitched\":true", 0), 0u) << text;
    SaveData back;
    ASSERT_TRUE(ember::FromJsonText(text, back));
    EXPECT_EQ(back, original);
}

TEST(SaveDataJson, RefusesWhatNoRecordHolds) {
    ember::Log::SetQuiet(true);
    // Each row breaks one field. 4294967296 is 2^32 and would turn into 0 if cut to 32 bits,
    // -2147483649 is one below the int32 minimum, and 1e300 is far beyond the largest float, about
    // 3.4e38.
    struct Row {
        const char* field;
        nlohmann::ordered_json value;
    } rows[] = {
        {"Obs_gemData", 4294967296LL},
        {"Obs_gemData", -2147483649LL},
        {"Obs_gemData", 1.5},
        {"Obs_gemData", "12"},
        {"Obs_firstLaunchData", 1},
        {"Obs_easyScoreData", 1e300},
        {"playerColorData", 3},
        {"Obs_starDatas", nlohmann::ordered_json::array({0, 4})},
        {"Obs_starDatas", nlohmann::ordered_json::array({-1})},
        {"Obs_starDatas", nlohmann::ordered_json(std::vector<int>(1000, 0))},
        {"Obs_starDatas", 3},
        {"Obs_flyingData", 4},
        {"Obs_flyingData", -1},
    };
    const SaveData good = Distinct();
    for (const Row& r : rows) {
        nlohmann::ordered_json j = good;
        j[r.field] = r.value;
        SaveData out = good;
        // The record being read holds 12345 gems in most rows, so a 1 in the target reveals a read
        // that had already written the gems when it refused.
        out.Obs_gemData = 1;
        EXPECT_FALSE(ember::FromJsonText(j.dump(), out)) << r.field << " = " << r.value.dump();
        EXPECT_EQ(out.Obs_gemData, 1) << "a refused record leaves the target as it was";
    }
    // One absent field is enough for a refusal here, whereas DecodeSaveRecord fills the gap with a
    // first value.
    nlohmann::ordered_json missing = good;
    missing.erase("Obs_powerData");
    SaveData out;
    EXPECT_FALSE(ember::FromJsonText(missing.dump(), out));
    // The edges themselves are fine.
    nlohmann::ordered_json edges = good;
    edges["Obs_gemData"] = 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int; this way the whole
    // expression stays one.
    edges["Obs_bonusCoolDownData"] = -2147483647 - 1;
    edges["Obs_starDatas"] = std::vector<int>(SaveData::kStarSlots, 3);
    EXPECT_TRUE(ember::FromJsonText(edges.dump(), out));
    EXPECT_EQ(out.Obs_gemData, 2147483647);
}

}  // namespace

namespace {
TEST_F(GameFixture, TheDumpShowsEveryRecordFieldUnderItsLiveName) {
    gm->gemData = 321;
    nlohmann::json out;
    gm->Dump(out);
    // Indexing a mutable json creates a missing key as null, so a dump without a record would show
    // up as size 0 below.
    const nlohmann::json& record = out["record"];
    EXPECT_EQ(record.size(), 35u);
    EXPECT_TRUE(record.contains("normalAssistScoreData"));
    EXPECT_EQ(record["gemData"], 321);
    EXPECT_TRUE(record.contains("hardModeSwitched"));
    EXPECT_TRUE(record.contains("RunGems"));
    EXPECT_EQ(record["starDatas"].size(), SaveData::kStarSlots);
}
}  // namespace
