// The record through the real settings folder: first launch, a round trip of every
// field, Delete then Load, damaged and out-of-range records, and a saving game
// killed at random moments.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/audio/Mixer.h"
#include "engine/audio/Vibrator.h"
#include "engine/core/Log.h"
#include "engine/services/Services.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"
#include "game/meta/SaveData.h"
#include "tests/engine/services/ChildReport.h"
#include "tests/engine/services/TempFolder.h"
#include "tests/game/GameOnFolder.h"

using namespace emberstep;
using ember::testing::ReadText;
using ember::testing::TempFolder;

namespace {

using ember::testing::KilledChild;
using ember::testing::RunAndKill;

// Names the record's entry in the settings, and also begins the file name of a record that was
// kept aside.
constexpr const char* kKey = SaveData::SaveFileName;

// One start of the game on a settings folder: the scene with its services, as the
// application builds it, and the controller it made.
struct GameStart : emberstep::testing::GameOnFolder {
    explicit GameStart(const std::string& folder) : GameOnFolder(folder) {}
};

SaveData FirstLaunchRecord() {
    // Taken from Fallback, so the expectations follow when a first value changes there.
    SaveData d = SaveData::Fallback();
    return d;
}

// Every field away from its first value, the star list full length.
SaveData Progress() {
    // Each value has to lie inside the range that decoding accepts, because the tests expect this
    // record back unchanged and without a single repair.
    SaveData d;
    d.Obs_firstLaunchData = true;
    d.Obs_alterStorySwitched = true;
    d.Obs_Subscribed = true;
    d.Obs_GuardianBossReward = true;
    d.Obs_CopyBossReward = true;
    d.Obs_endingData = 1;
    d.Obs_gemData = 2147483647;
    d.Obs_stageData = 41;
    // The list needs its full length: loading pads or cuts it to kStarSlots, so a shorter one
    // would not compare equal after a round trip. The first slot, one in the middle and the last
    // are filled to catch a list cut short.
    d.Obs_starDatas.assign(SaveData::kStarSlots, 0);
    d.Obs_starDatas[0] = 3;
    d.Obs_starDatas[39] = 2;
    d.Obs_starDatas[SaveData::kStarSlots - 1] = 1;
    d.Obs_healthData = 6;
    d.Obs_powerData = 4;
    d.Obs_specialData = 2;
    d.Obs_flyingData = 3;
    d.Obs_easyData = 0;
    d.Obs_normalData = 0;
    d.Obs_hardData = 7;
    d.Obs_bonusCoolDownData = -4;
    d.colorButtonData = 1;
    d.endlessButtonData = 1;
    d.extrasButtonData = 1;
    d.infoButtonData = 1;
    d.subscribeButtonData = 1;
    d.startButtonData = 1;
    d.Obs_Gems = 33;
    d.Obs_easyScoreData = 50000.5f;    // 5 stars
    d.Obs_normalScoreData = 10000.0f;  // 1: the second mark is not exceeded
    d.Obs_hardScoreData = 0.1f;
    // The levels give 3+2+1, the easy score 5 and the normal score 1; the hard score of 0.1 earns
    // none. A load counts the stars again, so any total but 12 would break the comparison with the
    // record read back.
    d.Obs_Star = 3 + 2 + 1 + 5 + 1;
    d.playerColorData = "Orange";
    d.enemyColorData = "Grey";
    d.speicialTutorialData = true;
    d.flyingTutorialData = true;
    return d;
}

// GoogleTest builds a new fixture for each test, so every test begins with its own folder and no
// settings in it. The log is silenced because damaged records are part of what is tested.
struct SaveLoad : ::testing::Test {
    void SetUp() override { ember::Log::SetQuiet(true); }
    void TearDown() override { ember::Log::SetQuiet(false); }
    TempFolder dir;

    // The record the folder's settings file holds, as stored.
    nlohmann::ordered_json Stored() const {
        // Two layers of JSON: the settings file keeps its entries under "values", and the record
        // is one of them, a string that holds JSON itself. The entry has to exist when this is
        // called.
        const nlohmann::json file = nlohmann::json::parse(ReadText(dir / "settings.json"));
        return nlohmann::ordered_json::parse(file["values"][kKey].get<std::string>());
    }
    // Puts a raw entry under the record's key, saved twice so that the backup holds
    // the same (unless `keepBackup`, when the backup keeps what was there before).
    void PutEntry(const ember::SettingsValue& value, bool keepBackup = false) {
        // One save moves the previous state into the backup. PutEntry(good) followed by
        // PutEntry(bad, true) therefore leaves bad in the settings and good in the backup, which
        // is how the backup cases are set up.
        ember::SettingsStore store(dir.path());
        // Picks the setter by the type the variant holds, so the number 12 is stored as a number
        // and not as the text "12".
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, int>)
                    store.SetInt(kKey, v);
                else if constexpr (std::is_same_v<V, float>)
                    store.SetFloat(kKey, v);
                else
                    store.SetString(kKey, v);
            },
            value);
        // A failed ASSERT leaves only this helper; the test that called it carries on.
        ASSERT_TRUE(store.Save());
        if (!keepBackup) {
            ASSERT_TRUE(store.Save());
        }
    }
    std::vector<std::string> Aside() const {
        std::vector<std::string> names;
        // The directory is listed in no particular order, so a caller may index the result only
        // after checking that it holds a single name.
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind(std::string(kKey) + ".corrupt-", 0) == 0)
                names.push_back(e.path().string());
        return names;
    }
};

TEST_F(SaveLoad, FirstLaunchStoresTheFirstValuesAndTheNextStartReadsThemBack) {
    {
        // The inner scope ends the first game before the file is read, so what follows depends on
        // the disk and not on live state.
        GameStart game(dir.path());
        EXPECT_EQ(*game.gm->MigrateData(false), FirstLaunchRecord());
    }
    SaveData stored;
    // The strict reader is used on purpose for stored text: it refuses a record with a missing or
    // bad field, where decoding would quietly mend it.
    ASSERT_TRUE(ember::FromJsonText(Stored().dump(), stored));
    EXPECT_EQ(stored, FirstLaunchRecord()) << "the defaults are stored before anything else happens";
    GameStart again(dir.path());
    EXPECT_EQ(*again.gm->MigrateData(false), FirstLaunchRecord());
    EXPECT_TRUE(Aside().empty());
}

TEST_F(SaveLoad, SaveThenLoadGivesBackEveryFieldAndTheStarsAreRecounted) {
    const SaveData progress = Progress();
    {
        GameStart game(dir.path());
        // MigrateData changes only the live fields; nothing reaches the disk until Save.
        game.gm->MigrateData(true, &progress);
        game.gm->Save();
    }
    GameStart again(dir.path());
    EXPECT_EQ(*again.gm->MigrateData(false), progress);
    EXPECT_EQ(again.gm->starDatas.size(), SaveData::kStarSlots);
    // The stored total only informs: a load counts again.
    SaveData wrongTotal = progress;
    // 999 cannot come from these stars and scores, so getting 12 back proves that the total was
    // counted and not copied.
    wrongTotal.Obs_Star = 999;
    again.gm->MigrateData(true, &wrongTotal);
    EXPECT_EQ(again.gm->TotalStars, progress.Obs_Star);
}

TEST_F(SaveLoad, DeleteThenLoadStartsOverButKeepsTheFlagsAFirstLaunchLeavesAlone) {
    const SaveData progress = Progress();
    GameStart game(dir.path());
    game.gm->MigrateData(true, &progress);
    game.gm->Save();
    game.gm->Delete();
    EXPECT_FALSE(game.services->settings().HasKey(kKey));
    EXPECT_EQ(game.gm->gemData, progress.Obs_gemData) << "Delete leaves the live fields";
    // With the entry gone, Load takes the first-launch path. It writes first values into the live
    // fields but skips the ones listed below, which still hold the progress loaded above.
    game.gm->Load();
    SaveData expected = FirstLaunchRecord();
    // The visitor runs once per field and gets a pointer to the SaveData member, so one generic
    // lambda can copy bools, numbers, strings and the star list alike. The set holds record names,
    // not live ones.
    SaveData::ForEachField<GameManager>([&](const char* name, const char*, auto field, auto) {
        static const std::set<std::string> kept{"Obs_alterStorySwitched",
                                                "Obs_Subscribed",
                                                "Obs_GuardianBossReward",
                                                "Obs_CopyBossReward",
                                                "Obs_bonusCoolDownData",
                                                "colorButtonData",
                                                "endlessButtonData",
                                                "extrasButtonData",
                                                "infoButtonData",
                                                "subscribeButtonData",
                                                "startButtonData",
                                                "Obs_Gems",
                                                "Obs_Star",
                                                "speicialTutorialData",
                                                "flyingTutorialData"};
        if (kept.count(name)) expected.*field = progress.*field;
    });
    EXPECT_EQ(*game.gm->MigrateData(false), expected);
    // The first-launch path saves as well, so the folder has a record again although Delete had
    // removed it.
    SaveData stored;
    ASSERT_TRUE(ember::FromJsonText(Stored().dump(), stored));
    EXPECT_EQ(stored, expected) << "the kept flags are stored with the first values";
}

TEST_F(SaveLoad, TheDumpShowsTheStoredRecordApartFromUnsavedLiveChanges) {
    GameStart game(dir.path());
    // Opening the colour window marks its button without saving.
    game.gm->colorButtonData = 1;
    nlohmann::json out;
    game.gm->Dump(out);
    // "record" is built from the live fields and uses their names; "storedRecord" comes from the
    // settings and uses the record's names, hence Obs_starDatas below. The same button reads 1 in
    // one and 0 in the other until a save.
    EXPECT_EQ(out["record"]["colorButtonData"], 1);
    EXPECT_EQ(out["storedRecord"]["colorButtonData"], 0);
    EXPECT_EQ(out["storedRecord"]["Obs_starDatas"].size(), SaveData::kStarSlots);
    // Delete takes the stored entry away, and the dump then shows null for it instead of a record
    // of first values.
    game.gm->Delete();
    nlohmann::json after;
    game.gm->Dump(after);
    EXPECT_TRUE(after["storedRecord"].is_null());
}

// What cannot be read as a record at all is kept aside byte for byte, and the
// backup's record is used when there is one.
TEST_F(SaveLoad, AnUnreadableRecordIsKeptAsideAndTheBackupTried) {
    const SaveData progress = Progress();
    const std::string good = ember::ToJsonText(progress);
    // asideText is what the kept file must contain. A number is kept as its digits. The last row
    // is valid JSON, but an object without a single known field counts as unreadable, while a
    // record that lacks just one field is mended.
    struct Row {
        const char* what;
        ember::SettingsValue entry;
        std::string asideText;
    } rows[] = {
        {"garbage", std::string("\x01 garbage \xc3\xbc"), "\x01 garbage \xc3\xbc"},
        {"truncated", good.substr(0, good.size() / 2), good.substr(0, good.size() / 2)},
        {"a number", 12, "12"},
        {"a list", std::string("[1,2,3]"), "[1,2,3]"},
        {"no field of the record", std::string("{\"gems\":5}"), "{\"gems\":5}"},
    };
    for (bool withBackup : {false, true}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.what) + (withBackup ? ", good backup" : ", no backup"));
            // The folder is emptied for each row; a file kept aside by an earlier row would
            // otherwise spoil the count of one.
            std::filesystem::remove_all(dir.path());
            std::filesystem::create_directories(dir.path());
            // The order matters: the good record goes into settings and backup first, then the bad
            // entry replaces only the one in the settings.
            if (withBackup) PutEntry(good);
            PutEntry(r.entry, withBackup);
            {
                GameStart game(dir.path());
                EXPECT_EQ(*game.gm->MigrateData(false), withBackup ? progress : FirstLaunchRecord());
            }
            const std::vector<std::string> aside = Aside();
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(ReadText(aside[0]), r.asideText);
            // Whatever the start settled on, the backup's record or the first values, must have
            // been written back over the bad entry.
            SaveData stored;
            ASSERT_TRUE(ember::FromJsonText(Stored().dump(), stored));
            EXPECT_EQ(stored, withBackup ? progress : FirstLaunchRecord());
            // Stored again, so the next start finds a good record and keeps no second copy.
            GameStart again(dir.path());
            EXPECT_EQ(Aside().size(), 1u);
        }
    }
}

// A record that reads but holds what the game never writes is mended field by
// field; the rest of it stays.
TEST(SaveRecordDecode, FieldsOutOfRangeOrOfTheWrongKindAreMendedOneByOne) {
    // This test has no fixture, so it silences the log itself and turns it back on at the end.
    ember::Log::SetQuiet(true);
    using J = nlohmann::ordered_json;
    const SaveData progress = Progress();
    // Two kinds of mending show in the table. A star value outside 0..3 moves to the nearest
    // bound, while one that is no whole number becomes 0, so {-1, 4, 2147483647, "x", 2.5} turns
    // into {0, 3, 3, 0, 0}. A field of the wrong kind, or too large for its type, falls back to
    // its first value: 4294967296 gems become 0. The lambdas capture nothing, which lets them
    // convert to the plain function pointer.
    struct Row {
        const char* field;
        J value;  // null: the field is removed
        void (*expect)(const SaveData&);
    } rows[] = {
        {"Obs_starDatas", nullptr,
         [](const SaveData& d) {
             EXPECT_EQ(d.Obs_starDatas, std::vector<int32_t>(SaveData::kStarSlots, 0));
         }},
        {"Obs_starDatas", J::array({3, 2}),
         [](const SaveData& d) {
             ASSERT_EQ(d.Obs_starDatas.size(), SaveData::kStarSlots);
             EXPECT_EQ(d.Obs_starDatas[0], 3);
             EXPECT_EQ(d.Obs_starDatas[1], 2);
             EXPECT_EQ(d.Obs_starDatas[2], 0);
         }},
        {"Obs_starDatas", J(std::vector<int>(SaveData::kStarSlots + 5, 1)),
         [](const SaveData& d) {
             EXPECT_EQ(d.Obs_starDatas, std::vector<int32_t>(SaveData::kStarSlots, 1));
         }},
        {"Obs_starDatas", J::array({-1, 4, 2147483647, "x", 2.5}),
         [](const SaveData& d) {
             EXPECT_EQ(std::vector<int32_t>(d.Obs_starDatas.begin(), d.Obs_starDatas.begin() + 5),
                       (std::vector<int32_t>{0, 3, 3, 0, 0}));
         }},
        {"Obs_starDatas", "stars",
         [](const SaveData& d) {
             EXPECT_EQ(d.Obs_starDatas, std::vector<int32_t>(SaveData::kStarSlots, 0));
         }},
        {"Obs_gemData", -5, [](const SaveData& d) { EXPECT_EQ(d.Obs_gemData, 0); }},
        {"Obs_gemData", "12", [](const SaveData& d) { EXPECT_EQ(d.Obs_gemData, 0); }},
        {"Obs_gemData", 4294967296LL, [](const SaveData& d) { EXPECT_EQ(d.Obs_gemData, 0); }},
        {"Obs_stageData", 0, [](const SaveData& d) { EXPECT_EQ(d.Obs_stageData, 1); }},
        {"Obs_healthData", 1, [](const SaveData& d) { EXPECT_EQ(d.Obs_healthData, 3); }},
        {"Obs_powerData", nullptr, [](const SaveData& d) { EXPECT_EQ(d.Obs_powerData, 1); }},
        {"Obs_specialData", -1, [](const SaveData& d) { EXPECT_EQ(d.Obs_specialData, 0); }},
        {"Obs_flyingData", -2147483648LL, [](const SaveData& d) { EXPECT_EQ(d.Obs_flyingData, 0); }},
        {"Obs_flyingData", 4,
         [](const SaveData& d) { EXPECT_EQ(d.Obs_flyingData, SaveData::kMaxFlyingLevel); }},
        {"playerColorData", "Black", [](const SaveData& d) { EXPECT_EQ(d.playerColorData, "Blue"); }},
        {"enemyColorData", "../../x", [](const SaveData& d) { EXPECT_EQ(d.enemyColorData, "Red"); }},
        {"enemyColorData", 3, [](const SaveData& d) { EXPECT_EQ(d.enemyColorData, "Red"); }},
        {"Obs_Subscribed", 1, [](const SaveData& d) { EXPECT_FALSE(d.Obs_Subscribed); }},
        {"Obs_easyScoreData", 1e300, [](const SaveData& d) { EXPECT_EQ(d.Obs_easyScoreData, 0.0f); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.field) + " = " + r.value.dump());
        // Starts from the full record each time, so exactly one field is wrong and the repair must
        // name it.
        J j = progress;
        if (r.value.is_null())
            j.erase(r.field);
        else
            j[r.field] = r.value;
        SaveData out;
        std::vector<std::string> repairs;
        ASSERT_TRUE(DecodeSaveRecord(j.dump(), out, repairs));
        ASSERT_FALSE(repairs.empty());
        EXPECT_NE(repairs[0].find(r.field), std::string::npos) << repairs[0];
        r.expect(out);
        // Every other field is the stored one.
        SaveData rest = out;
        SaveData::ForEachField<GameManager>([&](const char* name, const char*, auto field, auto) {
            if (std::string(name) == r.field) rest.*field = progress.*field;
        });
        EXPECT_EQ(rest, progress);
    }
    // A good record needs no mending, and the negative cool-down is a real value.
    SaveData out;
    std::vector<std::string> repairs;
    ASSERT_TRUE(DecodeSaveRecord(ember::ToJsonText(progress), out, repairs));
    EXPECT_TRUE(repairs.empty());
    EXPECT_EQ(out, progress);
    ember::Log::SetQuiet(false);
}

TEST_F(SaveLoad, AMendedRecordReachesTheLiveFieldsInRange) {
    // The list {9, 9} is mended to {3, 3} and padded with zeros. With 5 stars for the easy score
    // and 1 for the normal score the load counts 12.
    nlohmann::ordered_json j = Progress();
    j["Obs_starDatas"] = nlohmann::ordered_json::array({9, 9});
    j["Obs_gemData"] = -100;
    j.erase("playerColorData");
    PutEntry(j.dump());
    GameStart game(dir.path());
    EXPECT_EQ(game.gm->starDatas.size(), SaveData::kStarSlots);
    EXPECT_EQ(game.gm->starDatas[0], 3);
    EXPECT_EQ(game.gm->gemData, 0);
    EXPECT_EQ(game.gm->playerColorData, "Blue");
    EXPECT_EQ(game.gm->TotalStars, 3 + 3 + 5 + 1);
    EXPECT_EQ(game.gm->stageData, 41) << "the rest of the record is kept";
    EXPECT_TRUE(Aside().empty()) << "a record that reads is not kept aside";
}

// ---- a saving game killed at random moments ----

// Child: the game started on the folder, buying and saving gems as fast as it
// can; reports the wallet it loaded and each wallet whose Save has returned.
[[noreturn]] void RunSavingGame(const std::string& folder, int reportFd) {
    // Runs until it is killed. The order of the loop is the contract with the parent: a wallet is
    // reported only after its Save has returned, so each number the parent reads is a finished
    // save, and at most one further save can have begun since.
    ember::Log::SetQuiet(true);
    GameStart game(folder);
    int gems = game.gm->gemData;
    // _exit ends the child at once, without the destructors and exit handlers of the test program
    // it was started from.
    if (::write(reportFd, &gems, sizeof gems) != sizeof gems) ::_exit(2);
    while (true) {
        game.gm->gemData = ++gems;
        // The remainder keeps the star value in 0..3, so a restart has nothing to mend, and both
        // the slot and the wallet change from one save to the next.
        game.gm->starDatas[std::size_t(gems) % SaveData::kStarSlots] = gems % 4;
        game.gm->Save();
        if (::write(reportFd, &gems, sizeof gems) != sizeof gems) ::_exit(4);
    }
}

TEST_F(SaveLoad, AGameKilledWhileSavingRestartsWithTheOldOrTheNewRecord) {
    // The full count runs by hand: EMBERSTEP_SAVE_KILLS=500.
    int kills = 100;
    // Text that is no number makes atoi return 0, which max raises to 1, so at least one kill
    // takes place.
    if (const char* n = std::getenv("EMBERSTEP_SAVE_KILLS"); n && *n) kills = std::max(1, std::atoi(n));
    // Kills are spread over several saves, so they land in every step of one;
    // how long a save takes depends on the disk and the load of the machine.
    long saveMicros = 0;
    {
        GameStart first(dir.path());
        first.gm->gemData = 0;
        first.gm->stageData = 12;  // progress a first launch would lose
        constexpr int kTimed = 5;
        const auto begin = std::chrono::steady_clock::now();
        // Averages five saves to learn how long one takes on this disk; the range of delays below
        // is scaled by it.
        for (int i = 0; i < kTimed; ++i) first.gm->Save();
        saveMicros = long(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin)
                .count() /
            kTimed);
    }
    // The seed is fixed, but the delays still differ between runs because their range follows the
    // measured save time.
    std::mt19937 rng(20261225);
    // A save of 1000 microseconds gives delays from 50 to 8000. For very quick saves the floor of
    // 200 keeps the upper bound above the lower one, as the distribution requires.
    std::uniform_int_distribution<long> delayMicros(50, std::max(200L, 8 * saveMicros));
    int stored = 0;
    for (int kill = 0; kill < kills; ++kill) {
        const KilledChild round =
            RunAndKill([folder = dir.path()](int fd) { RunSavingGame(folder, fd); }, delayMicros(rng));
        ASSERT_TRUE(round.error.empty()) << round.error << " (kill " << kill << ")";
        // The child must load exactly the wallet that the previous restart saw, which ties each
        // round to the one before.
        ASSERT_EQ(round.start, stored) << "kill " << kill;
        const int finished = round.finished;

        GameStart restart(dir.path());
        ASSERT_EQ(restart.gm->stageData, 12) << "first-launch values over the progress after kill " << kill;
        // If 41 was the last wallet reported, the kill may have come before or after the save of
        // 42 took effect, so 41 and 42 are both right. Less means a finished save was lost; more
        // cannot happen, since the child reports 42 before it starts on 43.
        ASSERT_GE(restart.gm->gemData, finished) << "after kill " << kill;
        ASSERT_LE(restart.gm->gemData, finished + 1) << "after kill " << kill;
        ASSERT_TRUE(Aside().empty()) << "after kill " << kill;
        ASSERT_TRUE(restart.services->settings().movedAside().empty()) << "after kill " << kill;
        // Carried into the next round as the expected start; it may be one above the last report.
        stored = restart.gm->gemData;
    }
    EXPECT_GT(stored, 0) << "no save finished: the loop showed nothing";
    RecordProperty("saves", stored);
    RecordProperty("saveMicros", int(saveMicros));
}

}  // namespace
