#include "engine/services/App.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/core/Log.h"
#include "engine/services/FolderCloudStore.h"
#include "tests/engine/services/TempFolder.h"

using namespace ember;
using namespace std::chrono_literals;
using ember::testing::ReadText;
using ember::testing::TempFolder;
using ember::testing::WriteText;

namespace {

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        // Messages logged once per process would otherwise stay used up by an earlier test, and
        // the review prompt test could capture none.
        Log::ResetOnceKeys();
    }
    void TearDown() override { Log::SetQuiet(false); }
};

TEST_F(AppTest, OnlyWebAddressesReachTheLauncher) {
    struct Case {
        std::string url;
        bool opened;
    };
    // The scheme matches in either case and a host must follow it directly. Spaces and control
    // characters are refused, as is anything in front of the scheme; the last row is 8 + 3000 + 4
    // = 3012 characters and fails on length.
    const Case cases[] = {
        {"https://example.com", true},
        {"http://example.com/path?q=1#top", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"https://example.com/?a=1;b=$(x)", true},  // legal URL characters, harmless without a shell
        {"", false},
        {"example.com", false},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-https://example.com", false},
        {" https://example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://exa mple.com", false},
        {"https://example.com/\nsecond", false},
        {"https://example.com/\x7f", false},
        {"https://" + std::string(3000, 'a') + ".com", false},
    };
    App app;
    std::vector<std::string> launched;
    // Stands in for the browser and reports success, so a false from OpenURL can only come from
    // the address check.
    app.SetUrlLauncher([&](const std::string& url) {
        launched.push_back(url);
        return true;
    });
    for (const Case& c : cases) {
        launched.clear();
        EXPECT_EQ(app.OpenURL(c.url), c.opened) << c.url;
        // An accepted address must arrive once and unchanged, capitals included; a refused one
        // must not reach the launcher at all.
        EXPECT_EQ(launched, c.opened ? std::vector<std::string>{c.url} : std::vector<std::string>{}) << c.url;
    }
}

TEST_F(AppTest, LauncherFailureIsReported) {
    App app;
    // The address is one the table above accepts, so the false result has to come from the
    // launcher.
    app.SetUrlLauncher([](const std::string&) { return false; });
    EXPECT_FALSE(app.OpenURL("https://example.com"));
}

// The real launch with a stand-in xdg-open that records its arguments: the
// address arrives as one argument and nothing in it is run by a shell.
TEST_F(AppTest, BrowserGetsTheAddressAsOneArgumentWithoutAShell) {
    TempFolder dir;
    const std::string record = dir / "args";
    const std::string script = dir / "xdg-open";
    // The script writes the argument count and the first argument to a .part file and then renames
    // it, so the wait below cannot find a half-written record.
    WriteText(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + record + ".part'\nmv '" + record +
                          ".part' '" + record + "'\n");
    ::chmod(script.c_str(), 0755);
    // A shell that ran any of the embedded touch commands would create this file. ${IFS} gives
    // such a shell its blank without a literal space, which the address check refuses.
    const std::string marker = dir / "PWNED";
    const std::string url = "https://example.com/?a=1;touch${IFS}" + marker + "&b=$(touch${IFS}" + marker +
                            ")`touch${IFS}" + marker + "`'\"";
    // The fake's folder goes in front of the old PATH, so its xdg-open is found before an
    // installed one.
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", (dir.path() + ":" + savedPath).c_str(), 1);
    App app;
    const bool opened = app.OpenURL(url);
    ::setenv("PATH", savedPath.c_str(), 1);
    // Asserted only after PATH is restored, since a failed ASSERT leaves the test at once.
    ASSERT_TRUE(opened);
    // The stand-in runs as its own process; wait for its record to appear.
    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(ReadText(record), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(AppTest, LocalDateFollowsTheDeviceTimeZone) {
    struct Case {
        const char* tz;
        std::int64_t utcSeconds;
        const char* date;
    };
    // POSIX zone strings count westward, so JST-9 is nine hours ahead of UTC: 20:00 on the 23rd
    // becomes 05:00 on the 24th. EST5 is five behind: 03:00 becomes 22:00 the day before.
    const Case cases[] = {
        {"UTC0", 1798011480, "20261223"},   // 2026-12-23 07:38 UTC
        {"JST-9", 1798056000, "20261224"},  // 20:00 UTC is already the next day in Tokyo
        {"EST5", 1767236400, "20251231"},   // 03:00 UTC on New Year is still the old year in New York
        {"UTC0", 1835438400, "20280229"},   // leap day
        {"UTC0", 1798070340, "20261223"},   // one minute before midnight
    };
    const char* oldTz = std::getenv("TZ");
    const std::string savedTz = oldTz ? oldTz : "";
    // One App serves all the rows, so a zone remembered from an earlier row would give a wrong
    // date in a later one.
    App app;
    for (const Case& c : cases) {
        ::setenv("TZ", c.tz, 1);
        app.SetClock(
            [&] { return std::chrono::system_clock::time_point(std::chrono::seconds(c.utcSeconds)); });
        EXPECT_EQ(app.LocalDate(), c.date) << c.tz << " " << c.utcSeconds;
    }
    // An unset TZ and an empty one are different settings, so the variable is removed if it was
    // not there before.
    if (oldTz)
        ::setenv("TZ", savedTz.c_str(), 1);
    else
        ::unsetenv("TZ");
}

TEST_F(AppTest, NetworkReachableMeansTheCloudFolderIsThere) {
    TempFolder dir;
    const std::string cloud = dir / "cloud";
    App app;
    EXPECT_FALSE(app.IsNetworkReachable());  // no cloud store at all
    FolderCloudStore store(cloud);
    app.SetCloudStore(&store);
    EXPECT_FALSE(app.IsNetworkReachable());
    std::filesystem::create_directories(cloud);
    EXPECT_TRUE(app.IsNetworkReachable());
    // The override wins in both directions: false hides a folder that exists, and true below
    // reports a network with the folder gone. nullopt returns to looking at the folder.
    app.SetNetworkReachableOverride(false);
    EXPECT_FALSE(app.IsNetworkReachable());
    app.SetNetworkReachableOverride(std::nullopt);
    std::filesystem::remove(cloud);
    EXPECT_FALSE(app.IsNetworkReachable());
    app.SetNetworkReachableOverride(true);
    EXPECT_TRUE(app.IsNetworkReachable());
}

TEST_F(AppTest, ReviewPromptLogsOnce) {
    App app;
    Log::StartCapture();
    app.RequestReview();
    app.RequestReview();
    EXPECT_EQ(Log::StopCapture().size(), 1u);
}

TEST_F(AppTest, FullScreenGoesThroughTheWindowLayer) {
    App app;
    app.ToggleFullScreen();  // no window registered: harmless
    EXPECT_FALSE(app.IsFullScreen());
    bool windowFullScreen = false;
    int sets = 0;
    // A toggle reads the state through the first handler and passes the opposite to the second;
    // two sets for two toggles means one call each.
    app.SetFullScreenHandlers([&] { return windowFullScreen; },
                              [&](bool on) {
                                  windowFullScreen = on;
                                  ++sets;
                              });
    app.ToggleFullScreen();
    EXPECT_TRUE(windowFullScreen);
    app.ToggleFullScreen();
    EXPECT_FALSE(windowFullScreen);
    EXPECT_EQ(sets, 2);
}

}  // namespace
