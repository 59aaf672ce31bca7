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

using ember::testing::KilledChild;
using ember::testing::RunAndKill;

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
        const KilledChild round = RunAndKill([&dir](int fd) { RunWriter(dir.path(), fd); }, delayMicros(rng));
        ASSERT_TRUE(round.error.empty()) << round.error << " (kill " << kill << ")";
        ASSERT_EQ(round.start, stored) << "the writer started from another value than the last load";
        const int finished = round.finished;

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
