/*
 * Checks how records travel through SaveSerializer as JSON text kept under a key of a
 * SettingsStore. A record becomes text through its to_json function and comes back through
 * from_json. The tests open a store on the fixture's folder, build a serializer on it, and in
 * places close both and open a new store to see what reached the file. A load that fails must
 * leave the caller's record as it was, and a damaged entry that cannot be copied aside blocks
 * saving and deleting under its key.
 */
#include "engine/services/SaveSerializer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "tests/engine/services/TempFolder.h"

using namespace ember;
using ember::testing::TempFolder;

namespace sample {

// A record in the shape the game keeps: flags, numbers, texts and an array.
struct Record {
    bool firstLaunch = false;
    int gems = 0;
    float bestScore = 0;
    std::string color;
    std::vector<int> stars;
    // Lets the tests compare whole records, so a single field changed by a failed load is noticed.
    bool operator==(const Record&) const = default;
};

// An ordered_json keeps members in the order they are added, so the order of these lines is the
// order in the saved text. A plain nlohmann::json sorts by name and would put zFirstLaunch last.
void to_json(nlohmann::ordered_json& j, const Record& r) {
    j["zFirstLaunch"] = r.firstLaunch;
    j["gems"] = r.gems;
    j["bestScore"] = r.bestScore;
    j["color"] = r.color;
    j["stars"] = r.stars;
}
// at throws when a member is missing and get_to throws when its kind is wrong, but by then the
// earlier fields of r are already changed. Load has to keep such a half-filled record from its
// caller.
void from_json(const nlohmann::ordered_json& j, Record& r) {
    j.at("zFirstLaunch").get_to(r.firstLaunch);
    j.at("gems").get_to(r.gems);
    j.at("bestScore").get_to(r.bestScore);
    j.at("color").get_to(r.color);
    j.at("stars").get_to(r.stars);
}

// A record with plain nlohmann::json functions only.
struct Plain {
    int value = 0;
};
// Generates to_json and from_json. It has to stand in the namespace of Plain, because the library
// finds these functions by argument-dependent lookup.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Plain, value)

}  // namespace sample

namespace {

constexpr const char* kKey = "QuorvaleEmberstepSaveData";

class SaveSerializerTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override { Log::SetQuiet(false); }
    TempFolder dir;
};

TEST_F(SaveSerializerTest, RoundTripThroughTheStoreFile) {
    const sample::Record saved{true, 120, 3456.5f, "Blue", std::vector<int>(999, 0)};
    {
        // The scope closes this store before the folder is opened again, as an open store holds
        // its folder.
        SettingsStore store(dir.path());
        SaveSerializer serializer(store);
        auto record = saved;
        record.stars[5] = 3;
        ASSERT_TRUE(serializer.Save(kKey, record));
    }
    // Save wrote the file: a new store opened on the folder sees the record.
    SettingsStore store(dir.path());
    SaveSerializer serializer(store);
    sample::Record loaded;
    ASSERT_TRUE(serializer.Load(kKey, loaded));
    auto expected = saved;
    expected.stars[5] = 3;
    EXPECT_EQ(loaded, expected);
    EXPECT_EQ(loaded.stars.size(), 999u);
}

TEST_F(SaveSerializerTest, MembersFollowTheRecordFieldOrder) {
    const std::string text = ToJsonText(sample::Record{false, 1, 0.5f, "Red", {1, 2}});
    EXPECT_EQ(text, R"({"zFirstLaunch":false,"gems":1,"bestScore":0.5,"color":"Red","stars":[1,2]})");
}

TEST_F(SaveSerializerTest, MissingOrUnreadableEntryLeavesRecordUntouched) {
    SettingsStore store(dir.path());
    SaveSerializer serializer(store);
    const sample::Record before{true, 7, 1.0f, "Green", {1}};
    const std::string badTexts[] = {
        "",
        "not json",
        R"({"zFirstLaunch":true})",                                                       // fields missing
        R"({"zFirstLaunch":1,"gems":"x","bestScore":0,"color":"Red","stars":[]})",        // wrong kinds
        R"({"zFirstLaunch":true,"gems":1,"bestScore":0,"color":"Red","stars":[1,"a"]})",  // bad array element
        R"([1,2,3])",
    };
    for (const std::string& bad : badTexts) {
        store.SetString(kKey, bad);
        // The row with the bad array element fails at the last field, after gems has been read as
        // 1. A record filled in place would then show 1 where before has 7.
        sample::Record record = before;
        EXPECT_FALSE(serializer.Load(kKey, record)) << bad;
        EXPECT_EQ(record, before) << bad;
    }
    store.SetInt(kKey, 5);  // same key holding a number, not a text
    sample::Record record = before;
    EXPECT_FALSE(serializer.Load(kKey, record));
    // The store does hold this key, but as a number; the serializer counts a key as present only
    // when it holds a text.
    EXPECT_FALSE(serializer.HasKey(kKey));
    store.DeleteKey(kKey);
    EXPECT_FALSE(serializer.Load(kKey, record));
    EXPECT_EQ(record, before);
}

TEST_F(SaveSerializerTest, DeleteRemovesTheStoredEntry) {
    {
        SettingsStore store(dir.path());
        SaveSerializer serializer(store);
        ASSERT_TRUE(serializer.Save(kKey, sample::Plain{4}));
        EXPECT_TRUE(serializer.HasKey(kKey));
        EXPECT_TRUE(serializer.Delete(kKey));
        EXPECT_FALSE(serializer.HasKey(kKey));
    }
    // Asks a newly opened store, so the deletion must have reached the file and not just the
    // memory of the first one.
    SettingsStore store(dir.path());
    EXPECT_FALSE(store.HasKey(kKey));
}

TEST_F(SaveSerializerTest, PlainJsonRecordsWorkToo) {
    SettingsStore store(dir.path());
    SaveSerializer serializer(store);
    ASSERT_TRUE(serializer.Save("Plain", sample::Plain{42}));
    sample::Plain loaded;
    ASSERT_TRUE(serializer.Load("Plain", loaded));
    EXPECT_EQ(loaded.value, 42);
}

TEST_F(SaveSerializerTest, AnUnreadableEntryThatCannotBeKeptAsideIsNeverSavedOver) {
    SettingsStore store(dir.path());
    SaveSerializer serializer(store);
    store.SetString(kKey, "not a record");
    // The folder goes away under the running game: no copy can be written beside it.
    std::filesystem::remove_all(dir.path());
    sample::Record record;
    const auto decode = [](std::string_view text, sample::Record& out) { return FromJsonText(text, out); };
    // With the folder gone the damaged text cannot be copied aside, so the outcome is Unreadable
    // and the key is held. While held, Save and Delete refuse it, because the stored text is the
    // last copy there is.
    EXPECT_EQ(serializer.LoadKeepingDamaged(kKey, record, decode), SaveSerializer::LoadOutcome::Unreadable);
    EXPECT_TRUE(serializer.held(kKey));
    EXPECT_FALSE(serializer.Save(kKey, record));
    EXPECT_FALSE(serializer.Delete(kKey));
    EXPECT_EQ(store.GetString(kKey), "not a record");
    EXPECT_FALSE(serializer.held("OtherKey")) << "only the damaged key is held";
}

TEST_F(SaveSerializerTest, NoStoreIsAFailureNotACrash) {
    // A serializer built without a store must answer false and leave p alone.
    SaveSerializer serializer;
    sample::Plain p{1};
    EXPECT_FALSE(serializer.Save(kKey, p));
    EXPECT_FALSE(serializer.Load(kKey, p));
    EXPECT_EQ(p.value, 1);
}

}  // namespace
