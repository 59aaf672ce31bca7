#include "engine/services/SettingsStore.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "tests/engine/services/TempFolder.h"

using namespace ember;
using ember::testing::ReadText;
using ember::testing::TempFolder;
using ember::testing::WriteText;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override { Log::SetQuiet(false); }

    std::vector<std::string> AsideFiles() const {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = e.path().filename().string();
            if (name.find(".corrupt-") != std::string::npos) found.push_back(e.path().string());
        }
        return found;
    }
    TempFolder dir;
};

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(SettingsStoreTest, ValuesKeepTheirKindAndExactValueAcrossASave) {
    const int ints[] = {0, -1, INT_MAX, INT_MIN, 5};
    const float floats[] = {0.8f,    0.1f,         1.0f,        -0.0f, FLT_MAX,     -FLT_MAX,
                            FLT_MIN, FLT_TRUE_MIN, 16777216.0f, 1e-7f, 0.3f * 3.0f, 7 * 0.1f};
    const std::string texts[] = {"", "20261223", "quote \" backslash \\ tab \t", "line\nbreak",
                                 "Blue \xC3\xA9\xE2\x98\x85"};
    {
        SettingsStore store(dir.path());
        for (std::size_t i = 0; i < std::size(ints); ++i) store.SetInt("i" + std::to_string(i), ints[i]);
        for (std::size_t i = 0; i < std::size(floats); ++i)
            store.SetFloat("f" + std::to_string(i), floats[i]);
        for (std::size_t i = 0; i < std::size(texts); ++i) store.SetString("s" + std::to_string(i), texts[i]);
        ASSERT_TRUE(store.Save());
    }
    SettingsStore store(dir.path());
    EXPECT_EQ(store.loadSource(), SettingsStore::LoadSource::Main);
    for (std::size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(store.GetInt("i" + std::to_string(i), 42), ints[i]);
    for (std::size_t i = 0; i < std::size(floats); ++i)
        EXPECT_TRUE(SameBits(store.GetFloat("f" + std::to_string(i), 42.0f), floats[i])) << floats[i];
    for (std::size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(store.GetString("s" + std::to_string(i)), texts[i]);
}

TEST_F(SettingsStoreTest, AKeyAnsweredOnlyForItsOwnKind) {
    SettingsStore store(dir.path());
    store.SetInt("RightHanded", 1);
    store.SetFloat("MusicVolume", 1.0f);
    store.SetString("LastDate", "20261223");
    EXPECT_EQ(store.GetFloat("RightHanded", 0.5f), 0.5f);
    EXPECT_EQ(store.GetInt("MusicVolume", 7), 7);
    EXPECT_EQ(store.GetString("RightHanded", "none"), "none");
    EXPECT_EQ(store.GetInt("LastDate", -1), -1);
    // Setting another kind replaces the value.
    store.SetFloat("RightHanded", 0.25f);
    EXPECT_EQ(store.GetFloat("RightHanded"), 0.25f);
    EXPECT_EQ(store.GetInt("RightHanded", -3), -3);
    // A whole-number float stays a float through the file.
    ASSERT_TRUE(store.Save());
    SettingsStore again(dir.path());
    EXPECT_EQ(again.GetFloat("MusicVolume", 0.0f), 1.0f);
    EXPECT_EQ(again.GetInt("MusicVolume", -1), -1);
}

TEST_F(SettingsStoreTest, HasDeleteAndDeleteAll) {
    SettingsStore store(dir.path());
    EXPECT_FALSE(store.HasKey("SoundVolume"));
    EXPECT_EQ(store.GetFloat("SoundVolume", 0.8f), 0.8f);
    store.SetFloat("SoundVolume", 0.5f);
    store.SetInt("DailyAdCount", 2);
    EXPECT_TRUE(store.HasKey("SoundVolume"));
    store.DeleteKey("SoundVolume");
    EXPECT_FALSE(store.HasKey("SoundVolume"));
    EXPECT_TRUE(store.HasKey("DailyAdCount"));
    ASSERT_TRUE(store.Save());
    {
        SettingsStore reopened(dir.path());
        EXPECT_FALSE(reopened.HasKey("SoundVolume"));
        EXPECT_EQ(reopened.GetInt("DailyAdCount"), 2);
        reopened.DeleteAll();
        EXPECT_FALSE(reopened.HasKey("DailyAdCount"));
        ASSERT_TRUE(reopened.Save());
    }
    SettingsStore cleared(dir.path());
    EXPECT_TRUE(cleared.values().empty());
    EXPECT_EQ(cleared.loadSource(), SettingsStore::LoadSource::Main);
}

TEST_F(SettingsStoreTest, UnsavedChangesAreWrittenAtCloseAndDroppedByReload) {
    {
        SettingsStore store(dir.path());
        store.SetInt("A", 1);
    }
    SettingsStore store(dir.path());
    EXPECT_EQ(store.GetInt("A"), 1);
    store.SetInt("A", 2);
    store.Reload();
    EXPECT_EQ(store.GetInt("A"), 1);
    EXPECT_FALSE(store.dirty());
}

TEST_F(SettingsStoreTest, AutoSaveWritesEveryChange) {
    SettingsStore store(dir.path());
    store.SetAutoSave(true);
    store.SetInt("RightHanded", 1);
    SettingsStore reader(dir.path());
    EXPECT_EQ(reader.GetInt("RightHanded"), 1);
}

TEST_F(SettingsStoreTest, NonFiniteFloatIsRefused) {
    SettingsStore store(dir.path());
    store.SetFloat("MusicVolume", 0.5f);
    store.SetFloat("MusicVolume", std::nanf(""));
    store.SetFloat("MusicVolume", INFINITY);
    EXPECT_EQ(store.GetFloat("MusicVolume"), 0.5f);
    ASSERT_TRUE(store.Save());
    SettingsStore reader(dir.path());
    EXPECT_EQ(reader.loadSource(), SettingsStore::LoadSource::Main);
}

TEST_F(SettingsStoreTest, SaveKeepsThePreviousFileAsBackup) {
    SettingsStore store(dir.path());
    store.SetInt("Counter", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(std::filesystem::exists(store.backupPath()));  // nothing earlier to keep
    store.SetInt("Counter", 2);
    ASSERT_TRUE(store.Save());
    SettingsValues backup;
    ASSERT_TRUE(ParseSettingsText(ReadText(store.backupPath()), backup));
    EXPECT_EQ(std::get<int>(backup.at("Counter")), 1);
    // No temp file is left behind.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// Damaged main files of several kinds: each is moved aside untouched and the backup wins.
TEST_F(SettingsStoreTest, UnreadableFileIsMovedAsideAndBackupUsed) {
    const std::string damaged[] = {
        "",
        "{\"format\":\"emberstep-settings\",\"version\":1,\"values\":{\"Counter\":",
        std::string("\0\xff\x13garbage", 10),
        "[1,2,3]",
        R"({"format":"emberstep-settings","version":2,"values":{}})",
        R"({"format":"other","version":1,"values":{}})",
        R"({"format":"emberstep-settings","version":1,"values":{"Counter":true}})",
        R"({"format":"emberstep-settings","version":1,"values":{"Counter":4294967296}})",
        R"({"format":"emberstep-settings","version":1,"values":{"Counter":1e300}})",
    };
    for (const std::string& bad : damaged) {
        TempFolder folder;
        {
            SettingsStore store(folder.path());
            store.SetInt("Counter", 1);
            ASSERT_TRUE(store.Save());
            store.SetInt("Counter", 2);
            ASSERT_TRUE(store.Save());
            WriteText(store.filePath(), bad);
        }
        SettingsStore store(folder.path());
        EXPECT_EQ(store.loadSource(), SettingsStore::LoadSource::Backup) << bad;
        EXPECT_EQ(store.GetInt("Counter"), 1) << bad;
        ASSERT_EQ(store.movedAside().size(), 1u) << bad;
        EXPECT_EQ(ReadText(store.movedAside()[0]), bad);
        EXPECT_FALSE(std::filesystem::exists(store.filePath()));
    }
}

TEST_F(SettingsStoreTest, EarlierAsideCopiesAreNeverReplaced) {
    const std::string firstDamage = "first damage", secondDamage = "second damage";
    {
        SettingsStore store(dir.path());
        store.SetInt("Counter", 1);
        ASSERT_TRUE(store.Save());
        store.SetInt("Counter", 2);
        ASSERT_TRUE(store.Save());
    }
    WriteText(dir / SettingsStore::kFileName, firstDamage);
    {
        SettingsStore store(dir.path());
        EXPECT_EQ(store.GetInt("Counter"), 1);
        store.SetInt("Counter", 3);
        ASSERT_TRUE(store.Save());
    }
    WriteText(dir / SettingsStore::kFileName, secondDamage);
    SettingsStore store(dir.path());
    // The backup is still the last good copy from before the first damage.
    EXPECT_EQ(store.GetInt("Counter"), 1);
    auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents{ReadText(aside[0]), ReadText(aside[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{firstDamage, secondDamage}));
}

TEST_F(SettingsStoreTest, BothFilesUnreadableGivesEmptyStoreAndKeepsBoth) {
    WriteText(dir / "settings.json", "bad main");
    WriteText(dir / "settings.json.bak", "bad backup");
    SettingsStore store(dir.path());
    EXPECT_EQ(store.loadSource(), SettingsStore::LoadSource::Empty);
    EXPECT_TRUE(store.values().empty());
    EXPECT_EQ(AsideFiles().size(), 2u);
    store.SetInt("Counter", 5);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(SettingsStore(dir.path()).GetInt("Counter"), 5);
}

TEST_F(SettingsStoreTest, MissingMainFileFallsBackToBackup) {
    {
        SettingsStore store(dir.path());
        store.SetString("LastDate", "20261222");
        ASSERT_TRUE(store.Save());
        store.SetString("LastDate", "20261223");
        ASSERT_TRUE(store.Save());
    }
    std::filesystem::remove(dir / SettingsStore::kFileName);
    SettingsStore store(dir.path());
    EXPECT_EQ(store.loadSource(), SettingsStore::LoadSource::Backup);
    EXPECT_EQ(store.GetString("LastDate"), "20261222");
    EXPECT_TRUE(store.movedAside().empty());
}

TEST_F(SettingsStoreTest, FailedSaveKeepsValuesAndReportsIt) {
    TempFolder parent;
    const std::string folder = parent / "store";
    SettingsStore store(folder);
    store.SetInt("Counter", 7);
    // Replace the folder by a plain file: nothing can be created in it any more.
    std::filesystem::remove_all(folder);
    WriteText(folder, "not a folder");
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.GetInt("Counter"), 7);
    std::filesystem::remove(folder);
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(SettingsStore(folder).GetInt("Counter"), 7);
}

TEST_F(SettingsStoreTest, HomeFolderFromEnvironment) {
    const std::string home = dir / "home";
    ::setenv("EMBERSTEP_HOME", home.c_str(), 1);
    const std::string folder = SettingsStore::DefaultFolder();
    {
        SettingsStore store;
        store.SetInt("Counter", 3);
        ASSERT_TRUE(store.Save());
    }
    ::unsetenv("EMBERSTEP_HOME");
    EXPECT_EQ(folder, home);
    EXPECT_TRUE(std::filesystem::exists(home + "/settings.json"));
}

TEST(SettingsText, ReaderGivesBackWhatTheWriterWrote) {
    SettingsValues values{{"MusicVolume", 0.7f},
                          {"RightHanded", 1},
                          {"LastDate", std::string("20261223")},
                          {"", std::string("empty key")},
                          {"QuorvaleEmberstepSaveData", std::string("{\"a\":[1,2]}")}};
    SettingsValues back;
    ASSERT_TRUE(ParseSettingsText(SerializeSettings(values), back));
    EXPECT_EQ(back, values);
    // A failed read leaves nothing half-filled.
    back = values;
    EXPECT_FALSE(ParseSettingsText(
        "{\"format\":\"emberstep-settings\",\"version\":1,\"values\":{\"a\":1,\"b\":null}}", back));
    EXPECT_TRUE(back.empty());
}

}  // namespace
