// The cloud folder picked in the options: which folders a home offers, what a
// press stores, and what the cloud window then makes of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/services/Localization.h"
#include "engine/ui/Text.h"
#include "game/menus/CloudFolderPicker.h"
#include "game/meta/CloudFolderChoices.h"
#include "game/meta/CloudManager.h"
#include "tests/game/services/ServicesFixture.h"

namespace emberstep::testing {
namespace {

namespace fs = std::filesystem;

class CloudPickTest : public ServicesFixture {
protected:
    fs::path player;  // the player's home folder, as the picker finds it

    void SetUp() override {
        ServicesFixture::SetUp();
        player = TestFolder(std::string("cloudpick_home_") +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        CloudFolderChoices::SetHomeLookup([this] { return player.string(); });
    }
    void TearDown() override {
        CloudFolderChoices::SetHomeLookup({});
        ServicesFixture::TearDown();
    }
    std::string Sync(const char* client) const {
        return (player / client / CloudFolderChoices::kGameFolder).string();
    }
    CloudFolderPicker* OpenOptions() {
        gm->ClickOptionsButton();
        Frames(1);
        ember::GameObject* g = scene->Find("CloudFolderButton");
        return g ? g->GetComponent<CloudFolderPicker>() : nullptr;
    }
    std::string Stored() { return services().settings().GetString(ember::FolderCloudStore::kFolderSetting); }
    CloudManager* OpenCloud() {
        gm->ClickCloudButton();
        Frames(1);
        return gm->CloudUI->GetComponent<CloudManager>();
    }
};

TEST_F(CloudPickTest, OnlyRealSyncFoldersOfTheHomeAreOffered) {
    const std::string kept = cloud.string();
    // Nothing of a sync client in the home: none and the kept folder.
    EXPECT_EQ(CloudFolderChoices::List(kept), (std::vector<std::string>{"", kept}));
    EXPECT_EQ(CloudFolderChoices::List(""), (std::vector<std::string>{""}));

    fs::create_directory(player / "Dropbox");
    fs::create_directories(player / "Google Drive" / "Emberstep");
    std::ofstream(player / "Nextcloud") << "a file, not a folder";
    fs::create_directory(player / "OneDrive");
    std::ofstream(player / "OneDrive" / "Emberstep") << "a file where the game's folder would go";
    fs::create_directory(player / "elsewhere");
    fs::create_directory_symlink(player / "elsewhere", player / "Sync");
    EXPECT_EQ(CloudFolderChoices::List(kept),
              (std::vector<std::string>{"", kept, Sync("Dropbox"), Sync("Google Drive")}));
    // A kept folder that is one of the sync choices is offered once.
    EXPECT_EQ(CloudFolderChoices::List(Sync("Dropbox")),
              (std::vector<std::string>{"", Sync("Dropbox"), Sync("Google Drive")}));
    // Looking makes nothing.
    EXPECT_FALSE(fs::exists(Sync("Dropbox")));

    // A home that is not an absolute path offers nothing of it.
    CloudFolderChoices::SetHomeLookup([] { return std::string("relative/home"); });
    EXPECT_EQ(CloudFolderChoices::List(""), (std::vector<std::string>{""}));
}

TEST_F(CloudPickTest, PressingStepsThroughTheChoicesAndTheCloudWindowUsesThem) {
    fs::create_directory(player / "Dropbox");
    fs::create_directories(player / "Nextcloud" / "Emberstep");
    std::ofstream(player / "Nextcloud" / "Emberstep" / "notes.txt") << "the player's";
    const std::string kept = cloud.string();
    CloudFolderPicker* picker = OpenOptions();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->caption->text, kept);

    picker->Press();
    EXPECT_EQ(Stored(), Sync("Dropbox"));
    EXPECT_EQ(picker->caption->text, Sync("Dropbox"));
    // Only the game's folder was made, inside the client's folder.
    EXPECT_TRUE(fs::is_directory(Sync("Dropbox")));
    EXPECT_EQ(std::distance(fs::directory_iterator(player / "Dropbox"), fs::directory_iterator()), 1);
    // The choice is in the settings file, not only in memory.
    {
        ember::SettingsStore reread(home.string());
        EXPECT_EQ(reread.GetString(ember::FolderCloudStore::kFolderSetting), Sync("Dropbox"));
    }
    CloudManager* cm = OpenCloud();
    EXPECT_TRUE(cm->InternetConnection);
    EXPECT_NE(cm->FolderText->text.find(Sync("Dropbox")), std::string::npos);

    // Right steps on, to a game folder that is already there and kept as it was.
    OpenOptions();
    EXPECT_TRUE(picker->OnMove(ember::NavDirection::Right));
    EXPECT_EQ(Stored(), Sync("Nextcloud"));
    EXPECT_TRUE(fs::exists(player / "Nextcloud" / "Emberstep" / "notes.txt"));
    // On past the last one to none: the key goes and the cloud window is offline.
    picker->Press();
    EXPECT_FALSE(services().settings().HasKey(ember::FolderCloudStore::kFolderSetting));
    EXPECT_EQ(picker->caption->text, ember::Localization::Main().Get("Options/Cloud None"));
    EXPECT_FALSE(OpenCloud()->InternetConnection);
    // Up and down still move between the rows; left steps back, round to the last.
    OpenOptions();
    EXPECT_FALSE(picker->OnMove(ember::NavDirection::Down));
    EXPECT_TRUE(picker->OnMove(ember::NavDirection::Left));
    EXPECT_EQ(Stored(), Sync("Nextcloud"));
    // The folder kept at the start is still offered after stepping past it.
    picker->Press();
    picker->Press();
    EXPECT_EQ(Stored(), kept);
}

TEST_F(CloudPickTest, AKeptFolderThatIsGoneIsStillOfferedAndShownOffline) {
    fs::remove_all(cloud);
    const std::string kept = cloud.string();
    CloudFolderPicker* picker = OpenOptions();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->caption->text,
              ember::Localization::Main().Get("Options/Cloud Offline", {{"Folder", kept}}));
    EXPECT_EQ(CloudFolderChoices::List(kept), (std::vector<std::string>{"", kept}));
    picker->Press();
    EXPECT_EQ(Stored(), "");
    picker->Press();
    EXPECT_EQ(Stored(), kept);
    // Picking it again makes nothing: only a sync client's game folder is ever made.
    EXPECT_FALSE(fs::exists(cloud));
    EXPECT_FALSE(OpenCloud()->InternetConnection);
}

}  // namespace
}  // namespace emberstep::testing
