// A writer killed with SIGKILL at random moments must never leave the settings
// missing or damaged: the next start reads the last finished save, or the one
// that was being written when the kill came, and a backup of its own.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "engine/core/Log.h"
#include "engine/services/SettingsStore.h"
#include "tests/engine/services/ChildReport.h"
#include "tests/engine/services/TempFolder.h"

using namespace ember;
using ember::testing::TempFolder;

namespace {

using ember::testing::ReadInt;

constexpr int kKills = 300;

// Child: counts up from the stored value, saving each step, and reports every
// value whose Save has returned.
[[noreturn]] void RunWriter(const std::string& folder, int reportFd) {
    Log::SetQuiet(true);
    SettingsStore store(folder);
    int value = store.GetInt("Counter", 0);
    if (::write(reportFd, &value, sizeof value) != sizeof value) ::_exit(2);
    while (true) {
        ++value;
        store.SetInt("Counter", value);
        store.SetString("Text", "value " + std::to_string(value));
        if (!store.Save()) ::_exit(3);
        if (::write(reportFd, &value, sizeof value) != sizeof value) ::_exit(4);
    }
}

TEST(SettingsStoreCrash, WriterKilledAtRandomMomentsLeavesOldOrNewValue) {
    Log::SetQuiet(true);
    TempFolder dir;
    std::mt19937 rng(20261223);
    // A save with its two fsyncs takes about a millisecond on a disk, far less on
    // tmpfs: the range puts kills inside a save as well as between saves.
    std::uniform_int_distribution<int> delayMicros(50, 2500);
    int stored = 0;
    int killedWhileWriting = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            RunWriter(dir.path(), fds[1]);
        }
        ::close(fds[1]);
        int start = -1;
        ASSERT_TRUE(ReadInt(fds[0], start));
        ASSERT_EQ(start, stored) << "the writer started from another value than the last load";
        const int delay = delayMicros(rng);
        ::usleep(useconds_t(delay));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        int finished = start, reported = 0;
        while (ReadInt(fds[0], reported)) finished = reported;
        ::close(fds[0]);

        SettingsStore store(dir.path());
        if (store.HasKey("Counter")) {
            ASSERT_EQ(store.loadSource(), SettingsStore::LoadSource::Main) << "after kill " << kill;
        }
        ASSERT_TRUE(store.movedAside().empty()) << "after kill " << kill;
        const int loaded = store.GetInt("Counter", 0);
        // The last finished save, or the next one if the kill came after its rename.
        ASSERT_GE(loaded, finished) << "after kill " << kill;
        ASSERT_LE(loaded, finished + 1) << "after kill " << kill;
        if (loaded > 0) {
            ASSERT_EQ(store.GetString("Text"), "value " + std::to_string(loaded));
        }
        // The backup is a file of its own, never a second name of the main file.
        struct stat mainStat {
        }, backupStat{};
        if (::stat(store.filePath().c_str(), &mainStat) == 0 &&
            ::stat(store.backupPath().c_str(), &backupStat) == 0) {
            ASSERT_NE(mainStat.st_ino, backupStat.st_ino) << "after kill " << kill;
        }
        if (loaded == finished + 1) ++killedWhileWriting;
        stored = loaded;
    }
    // The writers must have finished saves for the loop to show anything.
    EXPECT_GT(stored, 0);
    RecordProperty("saves", stored);
    RecordProperty("killedAfterRename", killedWhileWriting);
    Log::SetQuiet(false);
}

}  // namespace
