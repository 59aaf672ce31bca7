/*
 * Exercises the cloud store that keeps its entries as plain files in a folder, using real
 * temporary folders. SetString and GetString work on the store's local values; Synchronize
 * exchanges them with the folder on a worker thread, WaitForCompletion waits for that worker, and
 * DeliverCompletions calls the listeners on the calling thread. Most tests run these steps through
 * one helper and then look at the result, the stored values and the files. The rest cover key
 * rules, foreign things in the folder, listener changes during delivery, and destruction during a
 * sync.
 */
#include "engine/services/FolderCloudStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/services/SettingsStore.h"
#include "tests/engine/services/FifoFeeder.h"
#include "tests/engine/services/TempFolder.h"

using namespace ember;
using namespace std::chrono_literals;
using ember::testing::FifoFeeder;
using ember::testing::ReadText;
using ember::testing::TempFolder;
using ember::testing::WriteText;

namespace {

constexpr const char* kKey = "QuorvaleEmberstepSaveData";

class FolderCloudStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override { Log::SetQuiet(false); }

    // Runs one synchronisation to its end and returns what the listeners heard.
    static std::vector<CloudSyncResult> SyncAndDeliver(FolderCloudStore& store) {
        std::vector<CloudSyncResult> heard;
        // The listener writes to a local vector through a reference, so it has to be removed
        // before the function returns.
        const int id = store.AddListener([&](const CloudSyncResult& r) { heard.push_back(r); });
        store.Synchronize();
        // Waiting alone calls no listener; the result reaches the vector in the delivery that
        // follows.
        EXPECT_TRUE(store.WaitForCompletion(5s));
        store.DeliverCompletions();
        store.RemoveListener(id);
        return heard;
    }
    TempFolder root;
};

TEST_F(FolderCloudStoreTest, UnreachableFolderIsReportedAsNoNetwork) {
    WriteText(root / "plain-file", "x");
    // Being present is not enough: a plain file at the path counts as unreachable, just like a
    // missing folder.
    const std::string folders[] = {root / "absent", root / "plain-file", ""};
    for (const std::string& folder : folders) {
        FolderCloudStore store(folder);
        EXPECT_FALSE(store.IsReachable()) << folder;
        const auto heard = SyncAndDeliver(store);
        // An unreachable folder still completes, with one failed result, so a listener waiting for
        // an answer gets one.
        ASSERT_EQ(heard.size(), 1u) << folder;
        EXPECT_FALSE(heard[0].success);
        EXPECT_EQ(heard[0].reason, CloudStore::kNoNetwork);
    }
    EXPECT_FALSE(std::filesystem::exists(root / "absent"));  // never created behind the player's back
}

TEST_F(FolderCloudStoreTest, KeysThatCouldLeaveTheFolderAreRefused) {
    const std::string cloud = root / "cloud";
    std::filesystem::create_directories(cloud);
    FolderCloudStore store(cloud);
    // Covers separators of both kinds, parent steps, a leading dot, a drive prefix and control
    // characters. The NUL key gives its length, 8, because a plain literal would end at "nul". The
    // last key is one character over the limit of 128, which is accepted below.
    const std::string refused[] = {"",
                                   "..",
                                   "../escape",
                                   "a/b",
                                   "/abs",
                                   "a\\b",
                                   ".hidden",
                                   "a..b",
                                   "C:escape",
                                   std::string("nul\0byte", 8),
                                   "line\nbreak",
                                   "tab\tkey",
                                   std::string(129, 'k')};
    for (const std::string& key : refused) {
        EXPECT_FALSE(FolderCloudStore::IsValidKey(key)) << key;
        // Reading and writing both apply the key rule themselves, so a caller that skips
        // IsValidKey still gets a refusal.
        EXPECT_FALSE(store.SetString(key, "payload")) << key;
        EXPECT_FALSE(store.GetString(key).has_value()) << key;
    }
    const std::string accepted[] = {"QuorvaleEmberstepSaveData", "a.b", "with space", std::string(128, 'k')};
    for (const std::string& key : accepted) EXPECT_TRUE(FolderCloudStore::IsValidKey(key)) << key;
    // With every write refused there is nothing to send; the sync succeeds and must leave the
    // folder empty.
    ASSERT_TRUE(SyncAndDeliver(store).at(0).success);
    EXPECT_FALSE(std::filesystem::exists(root / "escape"));
    EXPECT_TRUE(std::filesystem::is_empty(cloud));
}

TEST_F(FolderCloudStoreTest, ValueTravelsToAnotherDevice) {
    const std::string cloud = root / "cloud";
    std::filesystem::create_directories(cloud);
    const std::string record = R"({"Obs_gemData":120,"Obs_starDatas":[3,2,1]})";
    {
        // The first store is gone before the second is made, so the folder is the only way for the
        // value to pass between them.
        FolderCloudStore phone(cloud);
        ASSERT_TRUE(phone.SetString(kKey, record));
        EXPECT_EQ(phone.GetString(kKey), record);  // readable locally before any sync
        const auto heard = SyncAndDeliver(phone);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_TRUE(heard[0].success) << heard[0].reason;
    }
    // An entry is a file named by its key and holding the value as it is, with nothing added
    // around it.
    EXPECT_EQ(ReadText(cloud + "/" + kKey), record);
    FolderCloudStore desktop(cloud);
    EXPECT_FALSE(desktop.GetString(kKey).has_value());  // nothing known before the first sync
    ASSERT_TRUE(SyncAndDeliver(desktop).at(0).success);
    EXPECT_EQ(desktop.GetString(kKey), record);
    EXPECT_FALSE(desktop.GetString("OtherKey").has_value());
}

// Anything a sync tool or another program puts in the folder besides plain files
// is not an entry: a link is not followed out of the folder, a FIFO is not opened.
TEST_F(FolderCloudStoreTest, OnlyTheFoldersOwnPlainFilesAreEntries) {
    const std::string cloud = root / "cloud";
    std::filesystem::create_directories(cloud);
    // The link's target exists and can be read, so a missing value for Linked means the link was
    // refused, not broken.
    WriteText(root / "private.txt", "outside the cloud folder");
    std::filesystem::create_symlink(root / "private.txt", cloud + "/Linked");
    WriteText(cloud + "/Plain", "plain entry");
    // Opening a FIFO for reading blocks until a writer comes. The feeder supplies one, so a store
    // that opened it would fail the last check instead of hanging the test.
    FifoFeeder fifo(cloud + "/Pipe", "fed through a FIFO");
    ASSERT_TRUE(fifo.made());
    std::filesystem::create_directories(cloud + "/Folder");
    FolderCloudStore store(cloud);
    const auto heard = SyncAndDeliver(store);
    ASSERT_EQ(heard.size(), 1u);
    // Things that are not entries are passed over; they do not make the sync fail or keep Plain
    // from being read.
    EXPECT_TRUE(heard[0].success) << heard[0].reason;
    EXPECT_EQ(store.GetString("Plain"), "plain entry");
    EXPECT_FALSE(store.GetString("Linked").has_value());
    EXPECT_FALSE(store.GetString("Pipe").has_value());
    EXPECT_FALSE(store.GetString("Folder").has_value());
    EXPECT_FALSE(fifo.fed());
}

TEST_F(FolderCloudStoreTest, LocalWriteWinsOverOlderCloudContent) {
    const std::string cloud = root / "cloud";
    std::filesystem::create_directories(cloud);
    WriteText(cloud + "/" + kKey, "from another device");
    FolderCloudStore store(cloud);
    // Written before the first sync, so the store has a value waiting to be sent when it meets the
    // older file. The waiting value must overwrite the file, not be replaced by it.
    store.SetString(kKey, "written here");
    ASSERT_TRUE(SyncAndDeliver(store).at(0).success);
    EXPECT_EQ(store.GetString(kKey), "written here");
    EXPECT_EQ(ReadText(cloud + "/" + kKey), "written here");
    // Once sent, a later change in the cloud is picked up.
    WriteText(cloud + "/" + kKey, "newer elsewhere");
    // Nothing is waiting any more, so this sync takes the file's text.
    ASSERT_TRUE(SyncAndDeliver(store).at(0).success);
    EXPECT_EQ(store.GetString(kKey), "newer elsewhere");
}

TEST_F(FolderCloudStoreTest, WriteMadeOfflineIsSentOnceTheFolderIsBack) {
    const std::string cloud = root / "cloud";
    FolderCloudStore store(cloud);
    store.SetString(kKey, "offline write");
    // The failed sync must keep the write waiting; if it were dropped here, the next sync would
    // have nothing to send.
    EXPECT_FALSE(SyncAndDeliver(store).at(0).success);
    std::filesystem::create_directories(cloud);
    EXPECT_TRUE(store.IsReachable());
    ASSERT_TRUE(SyncAndDeliver(store).at(0).success);
    EXPECT_EQ(ReadText(cloud + "/" + kKey), "offline write");
}

TEST_F(FolderCloudStoreTest, FolderComesFromTheSettingsAtEachSync) {
    SettingsStore settings(root / "settings");
    // Built from the settings object, not a path, so the folder can be named after the store
    // exists.
    FolderCloudStore store(settings);
    EXPECT_FALSE(store.IsReachable());
    EXPECT_EQ(SyncAndDeliver(store).at(0).reason, CloudStore::kNoNetwork);
    const std::string cloud = root / "shared";
    std::filesystem::create_directories(cloud);
    // The same store becomes reachable without being rebuilt, so the setting has to be read again
    // on use rather than once at construction.
    settings.SetString(FolderCloudStore::kFolderSetting, cloud);
    EXPECT_TRUE(store.IsReachable());
    store.SetString(kKey, "via settings");
    ASSERT_TRUE(SyncAndDeliver(store).at(0).success);
    EXPECT_EQ(ReadText(cloud + "/" + kKey), "via settings");
}

TEST_F(FolderCloudStoreTest, CompletionArrivesOnlyOnThePollingThread) {
    const std::string cloud = root / "cloud";
    std::filesystem::create_directories(cloud);
    FolderCloudStore store(cloud);
    // Keeps the thread of each call, which shows both how many calls came and where they ran.
    std::vector<std::thread::id> callers;
    store.AddListener([&](const CloudSyncResult&) { callers.push_back(std::this_thread::get_id()); });
    store.Synchronize();
    ASSERT_TRUE(store.WaitForCompletion(5s));
    // The worker has finished, but nobody has polled: nothing was called yet.
    std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(callers.empty());
    store.DeliverCompletions();
    ASSERT_EQ(callers.size(), 1u);
    EXPECT_EQ(callers[0], std::this_thread::get_id());
    store.DeliverCompletions();
    EXPECT_EQ(callers.size(), 1u);  // each completion is delivered once
}

TEST_F(FolderCloudStoreTest, SceneSystemDeliversInTheFrame) {
    const std::string cloud = root / "cloud";
    std::filesystem::create_directories(cloud);
    FolderCloudStore store(cloud);
    Scene scene;
    // The system does the polling that the other tests do by hand, so game code needs no
    // DeliverCompletions call of its own.
    scene.AddSystem<CloudStoreSystem>(store);
    bool success = false;
    int calls = 0;
    store.AddListener([&](const CloudSyncResult& r) {
        success = r.success;
        ++calls;
    });
    store.Synchronize();
    ASSERT_TRUE(store.WaitForCompletion(5s));
    // The sync is already finished, yet the listener stays silent until a frame runs.
    EXPECT_EQ(calls, 0);
    scene.Frame(kHeadlessFrameTime);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(success);
}

TEST_F(FolderCloudStoreTest, ListenerMayRemoveItselfOrAddAnotherDuringDelivery) {
    const std::string cloud = root / "cloud";
    std::filesystem::create_directories(cloud);
    FolderCloudStore store(cloud);
    int first = 0, second = 0, late = 0;
    // Declared ahead and captured by reference, because the id is known only once AddListener has
    // returned, while the listener needs it later.
    int firstId = 0;
    firstId = store.AddListener([&](const CloudSyncResult&) {
        ++first;
        // The listener goes on using its captures after removing itself, so the store must keep
        // the callable alive until the call ends.
        store.RemoveListener(firstId);
        store.AddListener([&](const CloudSyncResult&) { ++late; });
    });
    store.AddListener([&](const CloudSyncResult&) { ++second; });
    // Round one calls first and second, giving 1, 1, 0. In round two the first is gone and the
    // added one takes part, giving 1, 2, 1.
    for (int round = 0; round < 2; ++round) {
        store.Synchronize();
        ASSERT_TRUE(store.WaitForCompletion(5s));
        store.DeliverCompletions();
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(late, 1);  // added during the first delivery, hears only the second
}

TEST_F(FolderCloudStoreTest, DestroyedWhileSynchronisingJoinsCleanly) {
    const std::string cloud = root / "cloud";
    std::filesystem::create_directories(cloud);
    // Each turn destroys the store right after the sync starts, with no wait, so the destructor
    // may meet a worker that is still busy. Twenty turns give the timing a chance to vary.
    for (int i = 0; i < 20; ++i) {
        FolderCloudStore store(cloud);
        store.SetString("Key" + std::to_string(i), "value");
        store.Synchronize();
    }
    // Every write that was sent is whole: no temp files, no partial entries.
    for (const auto& e : std::filesystem::directory_iterator(cloud)) {
        // Valid keys cannot begin with a dot, so a file that does is not an entry but something
        // left behind. The number of files is not checked, only that those present are whole.
        EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
        EXPECT_EQ(ReadText(e.path().string()), "value");
    }
}

}  // namespace
