/*
 * Checks the settings store against real files: values and their kinds across a save, the backup,
 * damaged or unreadable files, and two stores meeting on one folder. A typical test saves through
 * one store, closes it, alters the files directly and opens a new store to see which source it
 * loaded. Scopes matter throughout, because an open store holds its folder and closing it writes
 * unsaved changes. A second store on a held folder can still read, which several tests use to look
 * at the file. Helpers compare files by inode and text, or run a check as another user.
 */
#include "engine/services/SettingsStore.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "engine/core/Log.h"
#include "tests/engine/services/FifoFeeder.h"
#include "tests/engine/services/TempFolder.h"

using namespace ember;
using ember::testing::FifoFeeder;
using ember::testing::ReadText;
using ember::testing::TempFolder;
using ember::testing::WriteText;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override { Log::SetQuiet(false); }

    // Lists the damaged files that were moved aside in the fixture's folder, known by the
    // ".corrupt-" in their names. Directory order is unspecified, so callers must not rely on the
    // order of the result.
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

// Compares bytes because == calls -0.0f and 0.0f equal, and the sign must survive a save as well.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(SettingsStoreTest, ValuesKeepTheirKindAndExactValueAcrossASave) {
    const int ints[] = {0, -1, INT_MAX, INT_MIN, 5};
    // These are values that a short or rounded decimal form would lose: both ends of the range,
    // the smallest denormal, negative zero, and products such as 7 * 0.1f that need all their
    // digits. 16777216 is 2 to the power 24, above which a float cannot hold every whole number.
    const float floats[] = {0.8f,    0.1f,         1.0f,        -0.0f, FLT_MAX,     -FLT_MAX,
                            FLT_MIN, FLT_TRUE_MIN, 16777216.0f, 1e-7f, 0.3f * 3.0f, 7 * 0.1f};
    // "20261223" must come back as a text although it looks like a number. The others need
    // escaping in JSON, are empty, or hold bytes outside ASCII.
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
    // The fallback 42 is not among the stored values, so a lost key cannot pass for a kept one.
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
    // A getter of another kind does not convert: it answers with the caller's fallback, as if the
    // key were absent.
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
    // The first store is still open, so this one is refused its saves, but reading is enough here.
    SettingsStore again(dir.path());
    EXPECT_EQ(again.GetFloat("MusicVolume", 0.0f), 1.0f);
    // 1.0f must be written in a form that differs from the int 1; otherwise it would load as an
    // int and the volume would fall back to its default.
    EXPECT_EQ(again.GetInt("MusicVolume", -1), -1);
}

TEST_F(SettingsStoreTest, HasDeleteAndDeleteAll) {
    {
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
    }
    // Closed first: a store holds its folder until it closes.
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
    // A file that holds no values is still a good main file, so the source is Main and not Empty.
    EXPECT_EQ(cleared.loadSource(), SettingsStore::LoadSource::Main);
}

TEST_F(SettingsStoreTest, UnsavedChangesAreWrittenAtCloseAndDroppedByReload) {
    {
        SettingsStore store(dir.path());
        // There is no call to Save here: the value reaches the file when the store closes at the
        // end of the scope.
        store.SetInt("A", 1);
    }
    SettingsStore store(dir.path());
    EXPECT_EQ(store.GetInt("A"), 1);
    store.SetInt("A", 2);
    // Reload goes back to the file and drops the 2. The store is then no longer dirty, so there is
    // nothing left to write at close.
    store.Reload();
    EXPECT_EQ(store.GetInt("A"), 1);
    EXPECT_FALSE(store.dirty());
}

TEST_F(SettingsStoreTest, AutoSaveWritesEveryChange) {
    SettingsStore store(dir.path());
    store.SetAutoSave(true);
    store.SetInt("RightHanded", 1);
    // Opened while the first store is still open, so the value cannot come from the write at
    // close; SetInt itself must have saved it.
    SettingsStore reader(dir.path());
    EXPECT_EQ(reader.GetInt("RightHanded"), 1);
}

TEST_F(SettingsStoreTest, NonFiniteFloatIsRefused) {
    SettingsStore store(dir.path());
    store.SetFloat("MusicVolume", 0.5f);
    // JSON has no number for NaN or infinity, so accepting one would leave a file that cannot be
    // read back. A refused value leaves the earlier 0.5 in place.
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
    // The backup is the file that the last save replaced: after saving 1 and then 2, the main file
    // holds 2 and the backup 1.
    SettingsValues backup;
    ASSERT_TRUE(ParseSettingsText(ReadText(store.backupPath()), backup));
    EXPECT_EQ(std::get<int>(backup.at("Counter")), 1);
    // No temp file is left behind.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// Damaged main files of several kinds: each is moved aside untouched and the backup wins.
TEST_F(SettingsStoreTest, UnreadableFileIsMovedAsideAndBackupUsed) {
    // The rows run from an empty file and cut-off JSON to well-formed JSON with a wrong format,
    // version or value. 4294967296 is 2 to the power 32 and does not fit a 32-bit int, and 1e300
    // lies above FLT_MAX; such a number makes the file damaged and is not wrapped or clipped. The
    // row with a leading null byte gives its length, as the string would otherwise end at once.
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
        // A folder for each row keeps the count of files moved aside at one.
        TempFolder folder;
        {
            SettingsStore store(folder.path());
            store.SetInt("Counter", 1);
            ASSERT_TRUE(store.Save());
            store.SetInt("Counter", 2);
            ASSERT_TRUE(store.Save());
            // The damage is written while the store is open but has nothing unsaved, so closing it
            // does not write over the bad text.
            WriteText(store.filePath(), bad);
        }
        SettingsStore store(folder.path());
        EXPECT_EQ(store.loadSource(), SettingsStore::LoadSource::Backup) << bad;
        EXPECT_EQ(store.GetInt("Counter"), 1) << bad;
        ASSERT_EQ(store.movedAside().size(), 1u) << bad;
        EXPECT_EQ(ReadText(store.movedAside()[0]), bad);
        // The file was moved and not copied, so the main name stays free until the next save.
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
        // The damaged main file has been moved away, so this save finds no earlier main file to
        // keep. The main file becomes 3 and the backup stays at 1, which is why the next damage
        // leads back to 1 and not to 3.
        store.SetInt("Counter", 3);
        ASSERT_TRUE(store.Save());
    }
    WriteText(dir / SettingsStore::kFileName, secondDamage);
    SettingsStore store(dir.path());
    // The backup is still the last good copy from before the first damage.
    EXPECT_EQ(store.GetInt("Counter"), 1);
    auto aside = AsideFiles();
    // Stops the test here on a wrong count, since the next line indexes both entries.
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents{ReadText(aside[0]), ReadText(aside[1])};
    // Sorted because neither the directory order nor the names say which damage came first.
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
    // The temporary store opens while the first still holds the folder, so it reads what Save
    // wrote.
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
    // A missing file is not a damaged one: the backup with the older date is used and nothing is
    // moved aside.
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
    // A failed save must leave the store dirty, because that is what makes the later Flush write
    // the value once the folder is back.
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.GetInt("Counter"), 7);
    std::filesystem::remove(folder);
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(SettingsStore(folder).GetInt("Counter"), 7);
}

TEST_F(SettingsStoreTest, HomeFolderFromEnvironment) {
    // The folder does not exist yet, so the store has to create it before it can save.
    const std::string home = dir / "home";
    ::setenv("EMBERSTEP_HOME", home.c_str(), 1);
    const std::string folder = SettingsStore::DefaultFolder();
    {
        // The store is built without a folder and finds it through the variable, which therefore
        // stays set until the store has closed.
        SettingsStore store;
        store.SetInt("Counter", 3);
        ASSERT_TRUE(store.Save());
    }
    ::unsetenv("EMBERSTEP_HOME");
    EXPECT_EQ(folder, home);
    EXPECT_TRUE(std::filesystem::exists(home + "/settings.json"));
}

// What a file is, down to its inode: a file saved over, moved or replaced differs.
struct FileState {
    bool exists = false;
    // Tells a file from a replacement that holds the very same text.
    ino_t inode = 0;
    mode_t kind = 0;
    // Stays empty for anything but a regular file.
    std::string text;
    bool operator==(const FileState&) const = default;
};
// Uses lstat so that a link is reported as a link and not as the file it points to. A path that
// does not exist gives the default state, with exists false.
FileState StateOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    FileState s{true, st.st_ino, mode_t(st.st_mode & S_IFMT), {}};
    // A FIFO must not be opened here: reading it could block, and the test wants to know whether
    // the store opened it.
    if (S_ISREG(st.st_mode)) s.text = ReadText(path);
    return s;
}

bool AnyWarningHas(const std::vector<std::string>& log, const std::string& part) {
    for (const auto& line : log)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// A main file that cannot be read at all may hold newer progress than anything
// else: it stays where it is, the older backup is not loaded in its place, no save
// replaces it, and the log says why.
TEST_F(SettingsStoreTest, MainFileThatCannotBeReadIsLeftInPlaceAndNeverSavedOver) {
    struct Row {
        const char* what;
        std::function<void(const std::string& path)> make;
    };
    // Declared outside the rows because the first row fills it and the checks after the store
    // closes still need it.
    std::unique_ptr<FifoFeeder> feeder;
    // The large file has 16 * 1024 * 1024 + 1 = 16777217 bytes, one more than 16 MiB.
    const Row rows[] = {
        {"a FIFO",
         [&](const std::string& path) {
             feeder = std::make_unique<FifoFeeder>(path, "{}");
             ASSERT_TRUE(feeder->made());
         }},
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"a file larger than any settings file",
         [](const std::string& path) { WriteText(path, std::string((16u << 20) + 1, ' ')); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempFolder folder;
        const std::string main = folder / SettingsStore::kFileName;
        {
            // Two saves are needed to get a backup, here with Counter 1. Without one, the check
            // that it is not loaded would show nothing.
            SettingsStore store(folder.path());
            store.SetInt("Counter", 1);
            ASSERT_TRUE(store.Save());
            store.SetInt("Counter", 2);
            ASSERT_TRUE(store.Save());
        }
        std::filesystem::remove(main);
        row.make(main);
        // Taken after the obstacle is in place and before the store opens, so any move, copy or
        // save by the store shows up as a difference.
        const FileState mainBefore = StateOf(main), backupBefore = StateOf(main + ".bak");
        Log::StartCapture();
        {
            SettingsStore store(folder.path());
            EXPECT_EQ(store.loadSource(), SettingsStore::LoadSource::Unreadable);
            EXPECT_FALSE(store.HasKey("Counter")) << "the older backup was loaded in its place";
            EXPECT_TRUE(store.movedAside().empty());
            EXPECT_NE(store.saveRefusal().find(main), std::string::npos) << store.saveRefusal();
            store.SetInt("Counter", 3);
            EXPECT_FALSE(store.Save());
        }
        // The store has closed by now with an unsaved 3, so the state checks below also cover the
        // write it would do at close.
        const auto log = Log::StopCapture();
        EXPECT_TRUE(AnyWarningHas(log, "cannot read " + main)) << ::testing::PrintToString(log);
        EXPECT_EQ(StateOf(main), mainBefore);
        EXPECT_EQ(StateOf(main + ".bak"), backupBefore);
        if (feeder) {
            EXPECT_FALSE(feeder->fed()) << "the FIFO was opened";
        }
        // Cleared so that the later rows, which have no FIFO, skip the check above.
        feeder.reset();
    }
}

// Runs `check` where the settings file cannot be read for want of permission:
// as root, in a child that gives up root (root reads whatever it likes).
int RunWhereFileIsUnreadable(const std::string& folder, const std::string& file,
                             const std::function<int()>& check) {
    // An owner without the read bit is refused like anyone else, so for a normal user the check
    // can run in this process.
    if (::geteuid() != 0) {
        ::chmod(file.c_str(), 0);
        return check();
    }
    constexpr uid_t kNobody = 65534;
    // The folder goes to the other user, so it is not the folder that stops the child from saving.
    // The file stays with root at 0600, which that user cannot read. Results from 100 up mean that
    // the setup did not work, so they are kept apart from the codes of the check.
    if (::chown(folder.c_str(), kNobody, kNobody) != 0 || ::chmod(file.c_str(), 0600) != 0) return 100;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group has to change first, since a process that has given up root may no longer
        // change it.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(101);
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The result of the check travels as the exit status. A child that ended by a signal has none
    // and counts as failed setup.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 102;
}

TEST_F(SettingsStoreTest, MainFileWithoutReadPermissionIsNotTakenForDamage) {
    const std::string main = dir / SettingsStore::kFileName;
    {
        SettingsStore store(dir.path());
        store.SetInt("Counter", 1);
        ASSERT_TRUE(store.Save());
        store.SetInt("Counter", 2);
        ASSERT_TRUE(store.Save());
    }
    const FileState before = StateOf(main);
    // The check returns a code for each failure because it may run in a forked child, where a
    // failed EXPECT would not reach the parent's test result.
    const int result = RunWhereFileIsUnreadable(dir.path(), main, [&] {
        SettingsStore store(dir.path());
        if (store.loadSource() != SettingsStore::LoadSource::Unreadable) return 1;
        if (!store.movedAside().empty()) return 2;
        if (store.HasKey("Counter")) return 3;
        store.SetInt("Counter", 3);
        if (store.Save()) return 4;
        return 0;
    });
    if (result >= 100) GTEST_SKIP() << "no other user to read as here (" << result << ")";
    EXPECT_EQ(result, 0) << "1: not reported unreadable, 2: moved aside, 3: backup loaded, 4: saved over";
    // StateOf reads the text, so the owner needs the read bit back. FileState keeps the type of
    // the file and not its permissions, so this change does not count as a difference.
    std::filesystem::permissions(main,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(StateOf(main), before);
    EXPECT_EQ(SettingsStore(dir.path()).GetInt("Counter"), 2);
}

// Two stores on one folder, as two games would be: the second cannot save, says
// who holds the folder, and the first's file is never touched by it.
TEST_F(SettingsStoreTest, ASecondStoreOnTheSameFolderIsRefusedItsSaves) {
    SettingsStore first(dir.path());
    first.SetInt("Counter", 1);
    ASSERT_TRUE(first.Save());
    {
        SettingsStore second(dir.path());
        EXPECT_TRUE(second.folderInUse());
        EXPECT_EQ(second.GetInt("Counter"), 1) << "a refused store still reads";
        EXPECT_NE(second.saveRefusal().find(dir.path()), std::string::npos) << second.saveRefusal();
        // Both stores live in this process, so the holder named in the message is the test's own
        // process.
        EXPECT_NE(second.saveRefusal().find("process " + std::to_string(::getpid())), std::string::npos)
            << second.saveRefusal();
        second.SetInt("Counter", 99);
        EXPECT_FALSE(second.Save());
    }
    EXPECT_EQ(SettingsValues(first.values()).at("Counter"), SettingsValue(1));
    first.SetInt("Counter", 2);
    EXPECT_TRUE(first.Save());
    // Parses the file directly, without a further store that would meet the held folder.
    SettingsValues onDisk;
    ASSERT_TRUE(ParseSettingsText(ReadText(first.filePath()), onDisk));
    EXPECT_EQ(onDisk.at("Counter"), SettingsValue(2));
}

// A damaged file seen by a refused store is left for the game that holds the folder.
TEST_F(SettingsStoreTest, ARefusedStoreMovesNothingAside) {
    SettingsStore first(dir.path());
    // The first store has saved nothing, so this damaged text is the whole main file. The second
    // store may read it but must not move it.
    WriteText(first.filePath(), "damaged");
    SettingsStore second(dir.path());
    EXPECT_TRUE(second.folderInUse());
    EXPECT_TRUE(second.movedAside().empty());
    EXPECT_EQ(ReadText(first.filePath()), "damaged");
}

TEST_F(SettingsStoreTest, AnotherProcessHoldsTheFolderUntilItEndsAndTheStoreCanWaitForIt) {
    // One pipe tells the child when to go and the other tells the parent that the child has saved
    // and holds the folder. The order of events thus rests on the pipes and not on timing.
    int toChild[2], fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        Log::SetQuiet(true);
        {
            // The inner scope closes the store before the child ends, because _exit runs no
            // destructors.
            SettingsStore store(dir.path());
            store.SetInt("Owner", 1);
            if (!store.Save()) ::_exit(2);
            char c = 'r';
            if (::write(fromChild[1], &c, 1) != 1) ::_exit(3);
            if (::read(toChild[0], &c, 1) != 1) ::_exit(4);  // told to go
            ::usleep(200 * 1000);                            // still closing when the other starts
        }
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(fromChild[0], &c, 1), 1);
    {
        // The child is blocked until it is told to go, so it still holds the folder when these 50
        // ms run out. The refusal must name the child's process.
        SettingsStore refused(dir.path(), std::chrono::milliseconds(50));
        EXPECT_TRUE(refused.folderInUse());
        EXPECT_NE(refused.saveRefusal().find("process " + std::to_string(pid)), std::string::npos)
            << refused.saveRefusal();
        EXPECT_FALSE(refused.Save());
    }
    ASSERT_EQ(::write(toChild[1], &c, 1), 1);
    // The child keeps the folder for about 200 ms after being told to go, so the constructor has
    // to go on trying within its 10 seconds. Giving up at the first attempt would leave
    // folderInUse true.
    SettingsStore waited(dir.path(), std::chrono::seconds(10));
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(waited.folderInUse());
    waited.SetInt("Owner", 2);
    EXPECT_TRUE(waited.Save());
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
}

// Whatever waits at a temporary name (here a link to a file elsewhere) is never
// written through: each save makes a new file of its own.
TEST_F(SettingsStoreTest, ASaveNeverWritesIntoAFileItDidNotMake) {
    TempFolder elsewhere;
    const std::string victim = elsewhere / "victim.txt";
    WriteText(victim, "not the game's");
    // A save that simply opened this name for writing would follow the link and overwrite the
    // victim.
    std::filesystem::create_symlink(victim, dir / ".settings.json.tmp");
    std::filesystem::create_symlink(victim, dir / ".settings.json.bak.tmp");
    SettingsStore store(dir.path());
    // The first save has no earlier file to keep; the second makes a backup, so two rounds are
    // needed for both temporary names to matter.
    for (int i = 1; i <= 2; ++i) {
        store.SetInt("Counter", i);
        ASSERT_TRUE(store.Save());
    }
    EXPECT_EQ(ReadText(victim), "not the game's");
    // StateOf does not follow links, so a link moved into place under the final name would be seen
    // here.
    EXPECT_EQ(StateOf(store.filePath()).kind, mode_t(S_IFREG));
    EXPECT_EQ(StateOf(store.backupPath()).kind, mode_t(S_IFREG));
}

// A kill between keeping the backup and renaming the new file once left the backup
// as a second name of the main file. The next save must leave two separate files
// and nothing else behind.
TEST_F(SettingsStoreTest, BackupThatIsTheMainFileIsReplacedByACopy) {
    const std::string main = dir / SettingsStore::kFileName;
    {
        SettingsStore store(dir.path());
        store.SetInt("Counter", 1);
        ASSERT_TRUE(store.Save());
    }
    // Gives the main file a second name, so both paths share one inode. Writing into either would
    // change both.
    ASSERT_EQ(::link(main.c_str(), (main + ".bak").c_str()), 0);
    {
        SettingsStore store(dir.path());
        ASSERT_EQ(store.GetInt("Counter"), 1);
        store.SetInt("Counter", 2);
        ASSERT_TRUE(store.Save());
    }
    // From a shared file with Counter 1, saving 2 must leave the main file with 2 and a separate
    // backup with 1.
    EXPECT_NE(StateOf(main).inode, StateOf(main + ".bak").inode);
    SettingsValues backup;
    ASSERT_TRUE(ParseSettingsText(ReadText(main + ".bak"), backup));
    EXPECT_EQ(backup.at("Counter"), SettingsValue(1));
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // Comparing the full list also shows that no temporary file and no copy moved aside is left.
    EXPECT_EQ(names,
              (std::vector<std::string>{SettingsStore::kLockFileName, "settings.json", "settings.json.bak"}));
}

TEST(SettingsText, ReaderGivesBackWhatTheWriterWrote) {
    // Holds a value of each kind, an empty key, and a text that is itself JSON, whose quotes must
    // be escaped on the way out and restored on the way in.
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
    // The member "a" is good and the null in "b" is not. The map must end up empty, with neither
    // "a" nor its earlier values left in it.
    EXPECT_FALSE(ParseSettingsText(
        "{\"format\":\"emberstep-settings\",\"version\":1,\"values\":{\"a\":1,\"b\":null}}", back));
    EXPECT_TRUE(back.empty());
}

}  // namespace

// With no home and no preference folder there is nowhere that is ours: the
// working folder's settings.json may belong to anything.
TEST_F(SettingsStoreTest, NoPreferenceFolderGivesNoFolderAndAStoreThatNeverSaves) {
    // Copies the values, since the pointer from getenv may not outlive the unsetenv. A variable
    // that was not set gets no entry and stays unset afterwards.
    std::map<std::string, std::string> saved;
    for (const char* name : {"EMBERSTEP_HOME", "HOME", "XDG_DATA_HOME"}) {
        if (const char* v = std::getenv(name)) saved[name] = v;
        ::unsetenv(name);
    }
    const std::string folder = SettingsStore::DefaultFolder();
    // The environment is put back before the first check, so a failure below cannot leave later
    // tests without a home.
    for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
    EXPECT_EQ(folder, "");

    const auto cwd = std::filesystem::current_path();
    // Moves into an empty folder, so a store that took "" for the working folder would leave a
    // settings.json that the last check can see.
    std::filesystem::current_path(dir.path());
    {
        SettingsStore store(folder);
        store.SetInt("Counter", 1);
        EXPECT_FALSE(store.Save());
        EXPECT_FALSE(store.saveRefusal().empty());
    }
    // Done after the store has closed, so that a write at close would also land in the folder
    // being checked.
    std::filesystem::current_path(cwd);
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json"));
}
