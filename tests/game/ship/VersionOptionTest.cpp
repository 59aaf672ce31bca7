/*
 * Feeds argument lists to ParseCommandLine and checks the result, the error text and the version
 * flag it leaves in AppOptions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"

using namespace emberstep_app;

TEST(VersionOption, IsAFlagLikeHelp) {
    struct Row {
        std::vector<const char*> args;
        bool ok;
        const char* error;
    } rows[] = {
        {{"--version"}, true, ""},
        {{"--headless", "--version"}, true, ""},
        {{"--version=1"}, false, "--version: takes no value, got '1'"},
        {{"--version", "--version"}, false, "--version is given more than once"},
    };
    for (const Row& row : rows) {
        std::vector<const char*> args = row.args;
        // The program name goes in front, as in a real argv, so {"--version"} is passed as two
        // arguments.
        args.insert(args.begin(), "emberstep");
        AppOptions o;
        std::string error;
        EXPECT_EQ(ParseCommandLine(int(args.size()), args.data(), o, error), row.ok) << row.args[0];
        EXPECT_EQ(error, row.error);
        if (row.ok) {
            EXPECT_TRUE(o.version);
        }
    }
    // Fresh options, so a flag set by a row above cannot show up here.
    AppOptions o;
    std::string error;
    const char* plain[] = {"emberstep", "--headless"};
    ASSERT_TRUE(ParseCommandLine(2, plain, o, error));
    EXPECT_FALSE(o.version);
}
