// The input feed of a windowed run: what each script line puts into SDL's event
// queue, and on which frame; lines that arrive while the game runs; bad lines.
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <SDL.h>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/EventFeed.h"

using namespace emberstep_app;
namespace fs = std::filesystem;

namespace {

// A pixel position to a thousandth.
std::string Px(float v) {
    char buffer[32];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, std::round(double(v) * 1000) / 1000);
    return std::string(buffer, r.ptr);
}

fs::path TestFolder() {
    const char* tmp = std::getenv("EMBERSTEP_TEST_TMP");
    fs::path base = tmp && *tmp ? fs::path(tmp) : fs::temp_directory_path();
    return base / ("event_feed_" + std::to_string(::getpid()));
}

// A window drawn into memory (the offscreen driver, asked for by name), the game's
// title in it, and a feed file of the test's own.
class FedWindow : public testing::Test {
protected:
    void SetUp() override {
        folder = TestFolder();
        fs::create_directories(folder / "home");
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("EMBERSTEP_HOME", (folder / "home").c_str(), 1);
        // An offscreen window never has the keyboard's focus, and SDL drops the
        // controllers of a game in the background unless told otherwise.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        AppOptions o;
        o.width = 640;
        o.height = 360;
        app = std::make_unique<Application>(o);
        std::string error;
        ASSERT_TRUE(app->Init(error)) << error;
        app->scene().LoadSceneNow(0);
        // The title lays its buttons out in its first frames.
        for (int i = 0; i < 3; ++i) app->RunFrame(ember::InputFrame{});
        Drain();
        path =
            (folder / (std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".feed"))
                .string();
        fs::remove(path);
    }
    void TearDown() override {
        if (pad) SDL_GameControllerClose(pad);
        feed.reset();
        app.reset();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("EMBERSTEP_HOME");
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    void Append(const std::string& text) { std::ofstream(path, std::ios::app | std::ios::binary) << text; }
    bool Open(const std::string& text, std::string& error) {
        Append(text);
        feed = std::make_unique<EventFeed>(*app, path);
        return feed->Open(error);
    }

    // One frame of the feed: what it put into SDL's queue, in order, as short words.
    std::string Frame() {
        std::string error;
        EXPECT_TRUE(feed->BeforeFrame(error)) << error;
        return Drain();
    }
    std::string Drain() {
        std::string out;
        auto add = [&](const std::string& w) { out += (out.empty() ? "" : " ") + w; };
        auto at = [](float x, float y) {
            return std::to_string(int(std::lround(x))) + "," + std::to_string(int(std::lround(y)));
        };
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    add(std::string(e.type == SDL_KEYDOWN ? "kd:" : "ku:") +
                        SDL_GetScancodeName(e.key.keysym.scancode));
                    break;
                case SDL_MOUSEMOTION:
                    add("mm:" + at(float(e.motion.x), float(e.motion.y)));
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    add(std::string(e.type == SDL_MOUSEBUTTONDOWN ? "md:" : "mu:") +
                        at(float(e.button.x), float(e.button.y)));
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    // The input source scales the fraction back by the output's size.
                    const char* kind = e.type == SDL_FINGERDOWN ? "fd:"
                                       : e.type == SDL_FINGERUP ? "fu:"
                                                                : "fm:";
                    add(kind + std::to_string(e.tfinger.fingerId) + "@" + Px(e.tfinger.x * 640.0f) + "," +
                        Px(e.tfinger.y * 360.0f));
                    break;
                }
                case SDL_CONTROLLERDEVICEADDED:
                    // As the game's input source does.
                    if (!pad) pad = SDL_GameControllerOpen(e.cdevice.which);
                    break;
                case SDL_CONTROLLERBUTTONDOWN:
                case SDL_CONTROLLERBUTTONUP:
                    add(std::string(e.type == SDL_CONTROLLERBUTTONDOWN ? "pd:" : "pu:") +
                        SDL_GameControllerGetStringForButton(SDL_GameControllerButton(e.cbutton.button)));
                    break;
                case SDL_QUIT:
                    add("quit");
                    break;
                default:
                    break;
            }
        }
        return out;
    }

    fs::path folder;
    std::string path;
    std::unique_ptr<Application> app;
    std::unique_ptr<EventFeed> feed;
    SDL_GameController* pad = nullptr;
};

}  // namespace

// Each line's events land on the frames a scenario gives them: a press is down for
// one frame and up with the next; touches come back on the very pixel named.
TEST_F(FedWindow, LinesBecomeSdlEventsOnTheirFrames) {
    struct Row {
        const char* script;
        std::vector<std::string> frames;
    } rows[] = {
        {"key down Left\nwait 1\nkey up Left\n", {"kd:Left", "ku:Left"}},
        {"press Space\nwait 2\n", {"kd:Space", "ku:Space", ""}},
        {"repeat 2 press X\n", {"kd:X", "ku:X kd:X", "ku:X"}},
        {"wait 2\npress Return\n", {"", "", "kd:Return", "ku:Return"}},
        {"touch down 3 321 179\nwait 1\ntouch move 3 300.5 100\nwait 1\ntouch up 3 300.5 100\n",
         {"fd:3@321,179", "fm:3@300.5,100", "fu:3@300.5,100"}},
        {"mouse down 10 20\nwait 1\nmouse up 12 20\n", {"mm:10,20 md:10,20", "mm:12,20 mu:12,20"}},
        {"quit\n", {"quit"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.script);
        fs::remove(path);
        std::string error;
        ASSERT_TRUE(Open(r.script, error)) << error;
        for (const std::string& expected : r.frames) EXPECT_EQ(Frame(), expected);
        EXPECT_TRUE(feed->idle());
    }
}

// A click presses the centre of the shown button, as the scripted click does.
TEST_F(FedWindow, ClickPressesTheNamedButtonsCentre) {
    ember::Vec2 centre;
    std::string error;
    ASSERT_TRUE(app->FindClickPoint("StartButton", centre, error)) << error;
    const std::string at =
        std::to_string(int(std::lround(centre.x))) + "," + std::to_string(int(std::lround(centre.y)));
    ASSERT_TRUE(Open("click StartButton\n", error)) << error;
    EXPECT_EQ(Frame(), "mm:" + at + " md:" + at);
    EXPECT_EQ(Frame(), "mu:" + at);
}

// The controller is an SDL virtual one, plugged in before the first frame when the
// feed names a button. A release and a press of one button in one frame must both
// reach the game, in that order, as a held d-pad in a script gives them.
TEST_F(FedWindow, PadButtonsComeFromAVirtualController) {
    std::string error;
    ASSERT_TRUE(Open("wait 1\npad a\nrepeat 2 pad dpright\n", error)) << error;
    EXPECT_EQ(Frame(), "");  // the game opens the announced controller here
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(Frame(), "pd:a");
    EXPECT_EQ(Frame(), "pu:a pd:dpright");
    EXPECT_EQ(Frame(), "pu:dpright pd:dpright");
    EXPECT_EQ(Frame(), "pu:dpright");
}

// The file is followed: lines written while the game runs are played when they are
// whole, a line still being written waits, and with nothing to play a frame passes
// on the window's own input.
TEST_F(FedWindow, PlaysLinesAddedWhileItRuns) {
    std::string error;
    ASSERT_TRUE(Open("", error)) << error;
    EXPECT_EQ(Frame(), "");
    Append("key down A\nkey do");
    EXPECT_EQ(Frame(), "kd:A");
    EXPECT_EQ(Frame(), "");
    Append("wn B\npress C\n");
    EXPECT_EQ(Frame(), "kd:B kd:C");
    EXPECT_EQ(Frame(), "ku:C");
}

// A bad line stops the feed with the file's own line number, also in a later piece.
TEST_F(FedWindow, BadLinesNameTheirLine) {
    struct Row {
        const char* first;
        std::string later;  // added after the first frame
        int line;
        const char* message;  // how the message starts
    } rows[] = {
        {"wait 1\nbogus\n", "", 2, "unknown command 'bogus'"},
        {"wait 1\n", "\n# a note\nkey down NoSuchKey\n", 4, "unknown key"},
        {"seed 3\n", "", 1, "a feed gives input only (no seed or move)"},
        {"wait 1\n", "move Player 0 1\n", 2, "a feed gives input only"},
        {"touch down 1 NoSuchButton\n", "", 1, "no shown button named 'NoSuchButton'"},
        {"wait 1\n", std::string(EventFeed::kMaxLineBytes + 1, 'x'), 2, "a line longer than 4096 bytes"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.first + r.later.substr(0, 40));
        fs::remove(path);
        std::string error;
        bool ok = Open(r.first, error);
        Append(r.later);
        for (int i = 0; ok && i < 4; ++i) ok = feed->BeforeFrame(error);
        Drain();
        EXPECT_FALSE(ok);
        const std::string expected = path + ":" + std::to_string(r.line) + ": " + r.message;
        EXPECT_EQ(error.substr(0, expected.size()), expected);
    }
}

TEST_F(FedWindow, OnlyARegularFileIsFollowed) {
    feed = std::make_unique<EventFeed>(*app, folder.string());
    std::string error;
    EXPECT_FALSE(feed->Open(error));
    EXPECT_NE(error.find("a regular file is needed"), std::string::npos) << error;
}

// A feed that cannot be played stops the run as a bad script does (status 2); a
// `quit` in it closes the window, and the run ends well.
TEST(FedRun, EndsByTheFeed) {
    const fs::path folder = TestFolder();
    fs::create_directories(folder / "home");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("EMBERSTEP_HOME", (folder / "home").c_str(), 1);
    struct Row {
        const char* name;
        const char* text;  // null: the feed is a folder
        int status;
    } rows[] = {
        {"played to its quit", "wait 3\nquit\n", 0},
        {"a bad line at the start", "wait 3\nbogus\n", 2},
        {"a bad line in play", "wait 3\ntouch down 1 NoSuchButton\n", 2},
        {"not a file", nullptr, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const fs::path feed = r.text ? folder / "run.feed" : folder / "home";
        if (r.text) std::ofstream(feed, std::ios::trunc) << r.text;
        AppOptions o;
        o.width = 320;
        o.height = 180;
        o.frames = 600;  // a feed that never quits ends here, and fails the row
        o.feed = feed.string();
        Application app(o);
        testing::internal::CaptureStderr();
        EXPECT_EQ(app.Run(), r.status);
        const std::string err = testing::internal::GetCapturedStderr();
        if (r.status != 0) {
            EXPECT_NE(err.find(feed.string()), std::string::npos) << err;
        }
    }
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("EMBERSTEP_HOME");
    std::error_code ec;
    fs::remove_all(folder, ec);
}

// The feed is a window's input: a run with another source of input or no window refuses it.
TEST(FeedOption, TakesAFileAndNoOtherInput) {
    struct Row {
        std::vector<const char*> args;
        const char* error;  // null: accepted
    } rows[] = {
        {{"--feed", "f.txt"}, nullptr},
        {{"--feed=f.txt", "--record", "r.replay"}, nullptr},
        {{"--feed", "f.txt", "--headless"}, "--feed plays into a window"},
        {{"--feed", "f.txt", "--scenario", "s.scn"}, "--feed plays into a window"},
        {{"--feed", "f.txt", "--replay", "r.replay"}, "--feed plays into a window"},
        {{"--feed"}, "--feed needs a value"},
    };
    for (const Row& r : rows) {
        std::vector<const char*> argv{"emberstep"};
        argv.insert(argv.end(), r.args.begin(), r.args.end());
        AppOptions o;
        std::string error;
        const bool ok = ParseCommandLine(int(argv.size()), argv.data(), o, error);
        SCOPED_TRACE(r.args[0] + std::string(" ") + (r.args.size() > 1 ? r.args[1] : ""));
        EXPECT_EQ(ok, r.error == nullptr) << error;
        if (r.error) {
            EXPECT_EQ(error.rfind(r.error, 0), 0u) << error;
        } else {
            EXPECT_EQ(o.feed, "f.txt");
        }
    }
}
