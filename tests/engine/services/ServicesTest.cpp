#include "engine/services/Services.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "tests/engine/services/DeepFolder.h"
#include "tests/engine/services/TempFolder.h"

using namespace ember;
using ember::testing::ReadText;
using ember::testing::TempFolder;
using ember::testing::WriteText;

namespace {

// Points the system's temporary folder somewhere else for one test.
class TemporaryFolderIs {
public:
    explicit TemporaryFolderIs(const std::string& path) {
        if (const char* old = std::getenv("TMPDIR")) old_ = old, hadOld_ = true;
        ::setenv("TMPDIR", path.c_str(), 1);
    }
    ~TemporaryFolderIs() {
        if (hadOld_)
            ::setenv("TMPDIR", old_.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

private:
    std::string old_;
    bool hadOld_ = false;
};

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetQuiet(true); }
    void TearDown() override { Log::SetQuiet(false); }
    TempFolder base;
};

TEST_F(ServicesTest, APrivateFolderIsMadeFreshAndClearedOfTheGamesFilesOnly) {
    TemporaryFolderIs tmp(base.path());
    std::string folder, error;
    ASSERT_TRUE(Services::MakeTemporaryFolder(folder, error)) << error;
    EXPECT_EQ(std::filesystem::path(folder).parent_path(), std::filesystem::path(base.path()));
    std::string other;
    ASSERT_TRUE(Services::MakeTemporaryFolder(other, error)) << error;
    EXPECT_NE(folder, other);
    {
        Services services(folder, true);
        services.settings().SetInt("Counter", 1);
        ASSERT_TRUE(services.settings().Save());
        services.settings().SetInt("Counter", 2);  // saved at close, with a backup
        // Something that is not the game's lands in the folder while it runs.
        WriteText(folder + "/notes.txt", "someone else's");
    }
    EXPECT_EQ(ReadText(folder + "/notes.txt"), "someone else's");
    for (const std::string& name : SettingsStore::OwnFileNames())
        EXPECT_FALSE(std::filesystem::exists(folder + "/" + name)) << name;
    { Services services(other, true); }
    EXPECT_FALSE(std::filesystem::exists(other)) << "an emptied private folder goes too";
}

// When no private folder can be made there is none: the base it was to be made
// in is never handed out in its place.
TEST_F(ServicesTest, APrivateFolderThatCannotBeMadeIsAFailure) {
    const std::string deep = ember::testing::MakeDeepFolderWithRoom(base.path(), 8);
    WriteText(deep + "/keep", "must survive");
    TemporaryFolderIs tmp(deep);
    std::string folder, error;
    EXPECT_FALSE(Services::MakeTemporaryFolder(folder, error));
    EXPECT_TRUE(folder.empty()) << folder;
    EXPECT_NE(error.find(deep), std::string::npos) << error;
    EXPECT_EQ(ReadText(deep + "/keep"), "must survive");
}

}  // namespace
