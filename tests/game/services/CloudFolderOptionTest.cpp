// The cloud folder named on the command line: an absolute path, kept in the
// settings for later starts.
#include <gtest/gtest.h>

#include <vector>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "engine/services/FolderCloudStore.h"
#include "engine/services/Services.h"
#include "tests/game/services/ServicesFixture.h"

namespace emberstep::testing {
namespace {

using emberstep_app::AppOptions;

// Runs argument lists through the command-line parser, then starts the headless application twice
// on one home folder. The first start is given a cloud folder and the second is not, so the value
// read at the end has to come from what the first start stored. The helper takes its list by value
// and puts a program name in front, so that the list has the shape of main's arguments.
bool Parse(std::vector<const char*> args, AppOptions& o, std::string& error) {
    args.insert(args.begin(), "emberstep");
    return emberstep_app::ParseCommandLine(int(args.size()), args.data(), o, error);
}

TEST(CloudFolderOption, OnlyAnAbsolutePathWithoutControlCharacters) {
    struct Case {
        const char* value;
        bool ok;
    } cases[] = {
        {"/home/me/Sync/emberstep", true}, {"/path with spaces", true}, {"relative/dir", false}, {"", false},
        {"/tmp/\x1b[2J", false},           {"/tmp/a\nb", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Fresh options for each case, so a path accepted earlier cannot pass for the result of
        // this one.
        AppOptions o;
        std::string error;
        EXPECT_EQ(Parse({"--cloud-folder", c.value}, o, error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(o.cloudFolder, c.value);
        }
    }
}

TEST(CloudFolderOption, IsKeptInTheSettings) {
    const std::filesystem::path home = TestFolder("cloud_folder_option_home");
    setenv("EMBERSTEP_HOME", home.c_str(), 1);
    {
        // This application is destroyed at the end of the block, before the second one opens the
        // same home folder.
        AppOptions o;
        o.headless = true;
        o.cloudFolder = "/srv/shared/emberstep";
        emberstep_app::Application app(o);
        std::string error;
        ASSERT_TRUE(app.Init(error)) << error;
    }
    AppOptions o;
    o.headless = true;
    emberstep_app::Application app(o);
    std::string error;
    ASSERT_TRUE(app.Init(error)) << error;
    unsetenv("EMBERSTEP_HOME");
    EXPECT_EQ(ember::Services::Of(app.scene())->settings().GetString(ember::FolderCloudStore::kFolderSetting),
              "/srv/shared/emberstep");
}

}  // namespace
}  // namespace emberstep::testing
