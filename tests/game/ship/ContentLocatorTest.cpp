#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/ContentLocator.h"
#include "tests/engine/services/TempFolder.h"

using emberstep_app::ContentLocator;
namespace fs = std::filesystem;

// A prefix laid out as an install leaves it, with or without its content folder.
TEST(ContentLocator, FindsTheContentInstalledBesideTheBinary) {
    ember::testing::TempFolder root;
    const fs::path installed = fs::path(root.path()) / "installed";
    const fs::path content = (installed / "bin" / fs::path(ContentLocator::FromBinary())).lexically_normal();
    fs::create_directories(installed / "bin");
    fs::create_directories(content);
    // A build tree: the binary with nothing installed beside it.
    fs::create_directories(fs::path(root.path()) / "build");
    // A file where the folder should be is no content.
    const fs::path broken = fs::path(root.path()) / "broken";
    fs::create_directories(broken / "bin");
    const fs::path brokenContent =
        (broken / "bin" / fs::path(ContentLocator::FromBinary())).lexically_normal();
    fs::create_directories(brokenContent.parent_path());
    ember::testing::WriteText(brokenContent.string(), "not a folder");

    struct Row {
        std::string binaryFolder;
        std::string found;
    } rows[] = {
        {(installed / "bin").string(), content.string()},
        // SDL names the binary's folder with a trailing slash.
        {(installed / "bin").string() + "/", content.string()},
        {(fs::path(root.path()) / "build").string(), ""},
        {(broken / "bin").string(), ""},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ContentLocator::Installed(row.binaryFolder), row.found)
            << "binary in '" << row.binaryFolder << "'";
}
