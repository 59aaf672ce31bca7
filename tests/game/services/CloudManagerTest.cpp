// The cloud window on a real cloud folder: synchronising, the Save and Load
// choices, what a missing or hostile copy shows, and the restart after a load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/services/Localization.h"
#include "engine/services/SaveSerializer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/meta/CloudManager.h"
#include "game/meta/ServiceNames.h"
#include "tests/game/services/ServicesFixture.h"

namespace emberstep::testing {
namespace {

// Drives the cloud window by calling its button handlers directly, then compares the running game,
// the local settings store and the file in the cloud folder. The usual order is to open the
// window, synchronise, choose save or load, and confirm. The folder's work runs on a worker
// outside the frame loop, so a test waits for the worker and then runs a frame for the window to
// take up the answer. A restart after a load replaces the GameManager, so gm has to be fetched
// again before the loaded values are read.
class CloudTest : public ServicesFixture {
protected:
    // Set by OpenWindow, which must come before Sync and Info. It belongs to the current scene, so
    // a restarted game needs OpenWindow again.
    CloudManager* cm = nullptr;

    void OpenWindow() {
        gm->ClickCloudButton();
        cm = gm->CloudUI->GetComponent<CloudManager>();
        ASSERT_NE(cm, nullptr);
        Frames(1);
    }
    // Frames here outrun the wall clock, so the folder's worker is waited for first.
    void AwaitWorker() {
        auto* store = dynamic_cast<ember::FolderCloudStore*>(&services().cloud());
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->WaitForCompletion(std::chrono::seconds(5)));
    }
    void Sync() {
        cm->ClickSyncButton();
        AwaitWorker();
        // At most 726 frames, six seconds at 121 frames a second, so a routine that never ends
        // fails the assertion below instead of hanging the test.
        for (int i = 0; i < 121 * 6 && cm->TrySyncingNow; ++i) Frames(1);
        ASSERT_TRUE(cm->SyncComplete);
    }
    void PutInCloud(std::string_view text) {
        // The stream is a temporary that closes at the end of the statement, so the text is in the
        // file before anything reads it. An existing entry is overwritten from the start.
        std::ofstream(cloud / SaveData::SaveFileName, std::ios::binary) << text;
    }
    std::string InCloud() const {
        std::ifstream in(cloud / SaveData::SaveFileName, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::string Info() const { return cm->ExcuteInfo->text; }
    static std::string Term(const char* t) { return ember::Localization::Main().Get(t); }
    bool Shown(ember::GameObject* g) const { return g->activeInHierarchy(); }

    // Progress unlike a first launch in every kind of field.
    void MakeProgress() {
        gm->gemData = 1234;
        gm->stageData = 9;
        gm->starDatas[0] = 3;
        gm->starDatas[7] = 1;
        gm->healthData = 6;
        gm->playerColorData = "Green";
        gm->SetStar();
        // From here the store and the running game agree, so a test can check both against one
        // copy of the record.
        gm->Save();
    }
};

TEST_F(CloudTest, SyncPressedTwiceStartsOneRoutine) {
    OpenWindow();
    EXPECT_TRUE(cm->InternetConnection);
    EXPECT_FALSE(cm->SyncComplete);
    // Taken before the presses because the scene may already have routines running; the difference
    // is what counts.
    const size_t before = scene->routines().running();
    cm->ClickSyncButton();
    cm->ClickSyncButton();
    EXPECT_EQ(scene->routines().running(), before + 1);
    EXPECT_TRUE(cm->TrySyncingNow);
    // Without a frame: the folder's answer may come as soon as the next one.
    cm->UIUpdate();
    EXPECT_EQ(cm->ConnectingMessage->text, Term(terms::CloudLogTry));
    for (ember::Button* b : cm->BeforeSyncButtons) EXPECT_FALSE(b->interactable);
    AwaitWorker();
    for (int i = 0; i < 121 * 6 && cm->TrySyncingNow; ++i) Frames(1);
    EXPECT_TRUE(cm->SyncComplete);
    EXPECT_TRUE(Shown(cm->AfterSync));
    EXPECT_FALSE(Shown(cm->BeforeSync));
}

TEST_F(CloudTest, NothingReadableInTheCloudOffersNoConfirmation) {
    struct Case {
        const char* what;
        bool file;
        const char* text;
    } cases[] = {
        {"empty folder", false, ""},
        {"empty entry", true, ""},
        {"not JSON", true, "{\"Obs_gemData\": 5"},
        {"an array", true, "[1, 2, 3]"},
        {"no field of the record", true, "{\"gems\": 99999}"},
    };
    MakeProgress();
    // Taken once before the loop, since every case must leave this same record both in the game
    // and in the store.
    const SaveData local = *gm->MigrateData(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(cloud / SaveData::SaveFileName);
        if (c.file) PutInCloud(c.text);
        // Closed first, so that OpenWindow really opens it again for each case.
        gm->CloudUI->SetActive(false);
        OpenWindow();
        // Cleared by hand, so the assertion in Sync proves this round's synchronisation and not
        // the previous one's.
        cm->SyncComplete = false;
        Sync();
        cm->ClickLoadButton();
        EXPECT_EQ(cm->SelectedFeature, CloudFeature::Load);
        EXPECT_EQ(Info(), Term(terms::CloudInfoNoData));
        EXPECT_FALSE(Shown(cm->ExcuteButton));
        // Called although the button is hidden: the handler itself has to refuse, not just the
        // display.
        cm->ClickExcuteButton();
        EXPECT_EQ(*gm->MigrateData(false), local);
        EXPECT_EQ(Stored(), local);
        cm->ClickCancelExcuteButton();
        EXPECT_EQ(cm->SelectedFeature, CloudFeature::None);
    }
}

TEST_F(CloudTest, TheFolderVanishingBeforeTheConfirmationDropsTheChoice) {
    SaveData other = *gm->MigrateData(false);
    // 999 in the cloud against the 1234 that MakeProgress sets makes a wrongly applied load
    // visible in the comparisons below.
    other.Obs_gemData = 999;
    PutInCloud(ember::ToJsonText(other));
    MakeProgress();
    const SaveData local = *gm->MigrateData(false);
    OpenWindow();
    Sync();
    cm->ClickLoadButton();
    ASSERT_TRUE(Shown(cm->ExcuteButton));

    const std::filesystem::path away = cloud.string() + "-away";
    // A folder left by an earlier run would make the rename fail, as a directory cannot be renamed
    // onto one that is not empty.
    std::filesystem::remove_all(away);
    std::filesystem::rename(cloud, away);
    // Pressed in the very frame it went: the action checks the folder itself.
    cm->ClickExcuteButton();
    EXPECT_EQ(*gm->MigrateData(false), local);
    Frames(1);
    EXPECT_FALSE(cm->InternetConnection);
    EXPECT_FALSE(cm->SyncComplete);
    EXPECT_EQ(cm->SelectedFeature, CloudFeature::None);
    EXPECT_TRUE(Shown(cm->BeforeConnection));

    // Back again: nothing happens until it has been synchronised anew.
    std::filesystem::rename(away, cloud);
    Frames(1);
    EXPECT_TRUE(cm->InternetConnection);
    // The connection is back but SyncComplete is not, so the choice is not taken and the
    // confirmation after it has nothing to carry out.
    cm->ClickLoadButton();
    cm->ClickExcuteButton();
    EXPECT_EQ(cm->SelectedFeature, CloudFeature::None);
    EXPECT_EQ(*gm->MigrateData(false), local);
    EXPECT_EQ(Stored(), local);
}

TEST_F(CloudTest, ACloudSaveDecodesToTheLocalRecord) {
    OpenWindow();
    Sync();
    // Changed after the last save: the window stores it locally before the copy.
    MakeProgress();
    // MakeProgress stored 1234, so 4321 exists only in memory until the confirmation writes it.
    gm->gemData = 4321;
    cm->ClickSaveButton();
    EXPECT_EQ(Info(), Term(terms::CloudInfoSave));
    cm->ClickExcuteButton();
    EXPECT_TRUE(Shown(cm->AfterExcute));
    EXPECT_EQ(Stored().Obs_gemData, 4321);
    // The worker writes the copy, so the file is read only after it has finished.
    AwaitWorker();
    Frames(1);
    SaveData copy;
    std::vector<std::string> repairs;
    ASSERT_TRUE(DecodeSaveRecord(InCloud(), copy, repairs));
    EXPECT_TRUE(repairs.empty());
    EXPECT_EQ(copy, *gm->MigrateData(false));
    EXPECT_EQ(copy, Stored());
}

TEST_F(CloudTest, ACloudSaveThatDoesNotArriveIsNotReportedAsDone) {
    // Something else holds the entry's name: the folder reads, the copy cannot land.
    std::filesystem::create_directory(cloud / SaveData::SaveFileName);
    OpenWindow();
    Sync();
    MakeProgress();
    cm->ClickSaveButton();
    cm->ClickExcuteButton();
    // The outcome is known once the worker is done, and the frame after it lets the window show
    // the failure.
    AwaitWorker();
    Frames(1);
    EXPECT_FALSE(Shown(cm->AfterExcute));
    EXPECT_EQ(Info(), Term(terms::CloudSaveFailed));
    EXPECT_EQ(Stored(), *gm->MigrateData(false)) << "the local record is stored all the same";
}

TEST_F(CloudTest, ACloudLoadIsStoredLocallyBeforeTheRestart) {
    SaveData theirs = *gm->MigrateData(false);
    theirs.Obs_gemData = 777;
    theirs.Obs_stageData = 5;
    theirs.Obs_starDatas.assign(3, 2);  // an old, short star list: mended like a local one
    // The list is now 2, 2, 2, 7. Loading has to lengthen it to kStarSlots and bring the 7 down to
    // kMaxStars.
    theirs.Obs_starDatas.push_back(7);
    theirs.Obs_powerData = 3;
    PutInCloud(ember::ToJsonText(theirs));
    OpenWindow();
    Sync();
    cm->ClickLoadButton();
    EXPECT_EQ(Info(), Term(terms::CloudInfoLoad));
    cm->ClickExcuteButton();
    EXPECT_TRUE(Shown(cm->AfterExcute));
    EXPECT_EQ(gm->gemData, 777);
    EXPECT_EQ(gm->starDatas.size(), SaveData::kStarSlots);
    EXPECT_EQ(gm->starDatas[3], SaveData::kMaxStars);
    EXPECT_EQ(Stored(), *gm->MigrateData(false));

    cm->ClickRestartButton();
    // 1.6 seconds make 194 frames, which reach the reset scene; the 3.6 seconds below make 436
    // more and bring the game scene back.
    Seconds(1.6f);
    EXPECT_EQ(scene->sceneIndex(), scenes::kReset);
    Seconds(3.6f);
    ASSERT_EQ(scene->sceneIndex(), scenes::kGame);
    gm = GameManager::instance;
    EXPECT_EQ(gm->gemData, 777);
    EXPECT_EQ(gm->stageData, 5);
    EXPECT_EQ(gm->powerData, 3);
}

TEST_F(CloudTest, ACopyThatNoLongerReadsAtTheConfirmationKeepsLocalProgress) {
    SaveData theirs = *gm->MigrateData(false);
    theirs.Obs_gemData = 777;
    PutInCloud(ember::ToJsonText(theirs));
    MakeProgress();
    const SaveData local = *gm->MigrateData(false);
    OpenWindow();
    Sync();
    cm->ClickLoadButton();
    ASSERT_TRUE(Shown(cm->ExcuteButton));
    // Another device replaced it meanwhile with something unreadable.
    PutInCloud("\x01\x02 not a record");
    // The choice made from the readable copy still stands. This makes the store take in the
    // replaced file before the confirmation is pressed.
    services().cloud().Synchronize();
    AwaitWorker();
    Frames(1);
    cm->ClickExcuteButton();
    EXPECT_EQ(*gm->MigrateData(false), local);
    EXPECT_EQ(Stored(), local);
    EXPECT_FALSE(Shown(cm->AfterExcute)) << "a failure must not read as done";
    EXPECT_EQ(Info(), Term(terms::CloudLoadFailed));
}

TEST_F(CloudTest, ProgressMovesToAFreshSettingsFolderThroughTheCloud) {
    // Set before MakeProgress, because that call does the saving.
    gm->specialData = 2;
    MakeProgress();
    const SaveData mine = *gm->MigrateData(false);
    OpenWindow();
    Sync();
    cm->ClickSaveButton();
    cm->ClickExcuteButton();
    ASSERT_TRUE(Shown(cm->AfterExcute));

    // Another computer: its own settings, the same synced folder.
    home = TestFolder("services_home_second_computer");
    Open();
    EXPECT_EQ(gm->gemData, 0);
    OpenWindow();
    Sync();
    cm->ClickLoadButton();
    cm->ClickExcuteButton();
    cm->ClickRestartButton();
    Seconds(1.6f + 3.6f);
    ASSERT_EQ(scene->sceneIndex(), scenes::kGame);
    gm = GameManager::instance;
    SaveData theirs = *gm->MigrateData(false);
    // Compared as JSON text, the form in which the record travels, so a mismatch prints readably.
    EXPECT_EQ(ember::ToJsonText(theirs), ember::ToJsonText(mine));
    EXPECT_EQ(gm->starDatas[0], 3);
    EXPECT_EQ(gm->specialData, 2);
}

}  // namespace
}  // namespace emberstep::testing
