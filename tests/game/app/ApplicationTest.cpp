#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/Application.h"
#include "app/ScenarioRunner.h"
#include "engine/core/Component.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIFactory.h"

using namespace emberstep_app;

namespace {
// Notes, frame by frame, what game code sees of Space and of the virtual pad's "a".
struct Watcher : ember::Component {
    std::vector<int> spaceDown, spaceHeld, padDown;
    void Update() override {
        auto* in = scene().GetSystem<ember::Input>();
        spaceDown.push_back(in->GetKeyDown("Space"));
        spaceHeld.push_back(in->GetKey("Space"));
        padDown.push_back(in->GetButtonDown("a"));
    }
};

class HeadlessApp : public testing::Test {
protected:
    void SetUp() override {
        AppOptions o;
        o.headless = true;
        app.reset();  // one game scene at a time: its controller is a singleton
        app = std::make_unique<Application>(o);
        std::string error;
        ASSERT_TRUE(app->Init(error)) << error;
        app->scene().LoadSceneNow(0);
        auto* g = app->scene().CreateObject("Watcher");
        watcher = g->AddComponent<Watcher>();
    }
    int RunScript(const char* text, std::string& error) {
        EXPECT_TRUE(ParseScenario(text, "t.scn", scenario, error)) << error;
        ScenarioRunner runner(*app, scenario);
        return runner.Run(error);
    }
    std::unique_ptr<Application> app;
    Watcher* watcher = nullptr;
    Scenario scenario;
};
}  // namespace

TEST_F(HeadlessApp, PressIsDownForExactlyOneFrame) {
    std::string error;
    ASSERT_EQ(RunScript("wait 1\npress Space\nwait 2\n", error), 0) << error;
    EXPECT_EQ(watcher->spaceDown, (std::vector<int>{0, 1, 0, 0}));
    EXPECT_EQ(watcher->spaceHeld, (std::vector<int>{0, 1, 0, 0}));
}

TEST_F(HeadlessApp, ARepeatRunsAsThatManyLinesWould) {
    struct Row {
        const char* repeated;
        const char* written;
    } rows[] = {
        {"repeat 3 press Space\nwait 1\n", "press Space\npress Space\npress Space\nwait 1\n"},
        {"repeat 2 pad a\nrepeat 2 wait 2\n", "pad a\npad a\nwait 2\nwait 2\n"},
        {"key down Space\nrepeat 2 wait 1\nkey up Space\n", "key down Space\nwait 2\nkey up Space\n"},
    };
    for (const Row& r : rows) {
        std::string error;
        SetUp();
        ASSERT_EQ(RunScript(r.repeated, error), 0) << error;
        const std::vector<int> down = watcher->spaceDown, pad = watcher->padDown;
        SetUp();
        ASSERT_EQ(RunScript(r.written, error), 0) << error;
        EXPECT_EQ(down, watcher->spaceDown) << r.repeated;
        EXPECT_EQ(pad, watcher->padDown) << r.repeated;
    }
}

TEST_F(HeadlessApp, PadPressReachesGameCodeThroughTheVirtualPad) {
    std::string error;
    ASSERT_EQ(RunScript("pad a\nwait 1\n", error), 0) << error;
    EXPECT_EQ(watcher->padDown, (std::vector<int>{1, 0}));
    EXPECT_EQ(app->input().padCount(), 1);
}

TEST_F(HeadlessApp, ReleaseLeftPendingAtTheEndGetsItsFrame) {
    std::string error;
    ASSERT_EQ(RunScript("press Space\n", error), 0) << error;
    EXPECT_FALSE(app->input().GetKey("Space"));
    EXPECT_EQ(app->scene().time.frameCount, 2);
}

TEST_F(HeadlessApp, RuntimeErrorsNameTheLineAndStopTheScript) {
    std::string error;
    EXPECT_EQ(RunScript("wait 1\nmove Nobody 1 2\nwait 5\n", error), 2);
    EXPECT_EQ(error, "t.scn:2: unknown object 'Nobody'");
    EXPECT_EQ(app->scene().time.frameCount, 1);
}

TEST_F(HeadlessApp, MoveTeleportsTheNamedObject) {
    std::string error;
    ASSERT_EQ(RunScript("move Watcher 3 -4\n", error), 0) << error;
    EXPECT_EQ(app->scene().Find("Watcher")->transform()->position(), (ember::Vec3{3, -4, 0}));
}

TEST_F(HeadlessApp, QuitStopsBeforeLaterCommands) {
    std::string error;
    ASSERT_EQ(RunScript("wait 2\nquit\nwait 10\n", error), 0) << error;
    EXPECT_EQ(app->scene().time.frameCount, 2);
    EXPECT_TRUE(app->quitRequested());
}

TEST_F(HeadlessApp, SeedCommandReseedsLikeTheCommandLine) {
    std::string error;
    ASSERT_EQ(RunScript("wait 3\nseed 77\n", error), 0) << error;
    ember::Randoms fresh;
    fresh.Seed(77);
    EXPECT_EQ(app->scene().random.gameplay.NextU64(), fresh.gameplay.NextU64());
}

TEST_F(HeadlessApp, FrameTimeIsFixedAndTheDumpHoldsTheInput) {
    std::string error;
    ASSERT_EQ(RunScript("key down Escape\nwait 121\n", error), 0) << error;
    nlohmann::json j = nlohmann::json::parse(app->DumpLine());
    EXPECT_EQ(j["frame"], 121);
    EXPECT_NEAR(j["time"].get<double>(), 1.0, 1e-5);
    EXPECT_EQ(j["input"]["keys"], nlohmann::json::array({"Escape"}));
}

namespace {
// A canvas with one button named "Start" and, optionally, a panel over it.
struct ClickFixture {
    int clicks = 0;
    void Build(ember::Scene& scene, bool covered) {
        ember::Canvas* canvas = ember::ui::CreateCanvas(scene, "TestCanvas", 5);
        ember::Transform* root = ember::ui::Of(canvas);
        ember::ui::CreateButton(root, "Start", ember::RectDef::Centered({0, 0}, {300, 100}), "Start",
                                [this] { ++clicks; });
        if (covered)
            ember::ui::CreateImage(root, "Cover", ember::RectDef::Centered({0, 0}, {600, 300}),
                                   ember::Color(0, 0, 0, 0.5f));
    }
};
}  // namespace

TEST_F(HeadlessApp, ClickPressesTheButtonThroughThePointer) {
    ClickFixture ui;
    ui.Build(app->scene(), false);
    std::string error;
    ASSERT_EQ(RunScript("wait 1\nclick Start\nwait 1\n", error), 0) << error;
    EXPECT_EQ(ui.clicks, 1);
    EXPECT_FALSE(app->input().GetMouseButton());
}

TEST_F(HeadlessApp, ClickFailsOnACoveredOrMissingButton) {
    struct Row {
        bool covered;
        const char* script;
        const char* error;
    } rows[] = {
        {true, "wait 1\nclick Start\n", "t.scn:2: button 'Start' is covered by 'Cover'"},
        {false, "click Nope\n", "t.scn:1: no shown button named 'Nope'"},
        // A touch by name finds its point the same way.
        {true, "wait 1\ntouch down 4 Start\n", "t.scn:2: button 'Start' is covered by 'Cover'"},
        {false, "touch down 1 Nope\n", "t.scn:1: no shown button named 'Nope'"},
    };
    for (auto& r : rows) {
        SetUp();
        ClickFixture ui;
        ui.Build(app->scene(), r.covered);
        std::string error;
        EXPECT_EQ(RunScript(r.script, error), 2) << r.script;
        EXPECT_EQ(error, r.error);
        EXPECT_EQ(ui.clicks, 0);
    }
}

TEST_F(HeadlessApp, TouchesAndTheMouseArePointersOfTheUi) {
    struct Row {
        const char* name;
        const char* script;
        int clicks;
    } rows[] = {
        // Coordinates are found from the button's own centre below.
        {"tap", "touch down 4 %X %Y\nwait 1\ntouch up 4 %X %Y\nwait 1\n", 1},
        {"mouse", "mouse down %X %Y\nwait 1\nmouse up %X %Y\nwait 1\n", 1},
        // Released away from the button: no click.
        {"tap and slide off",
         "touch down 4 %X %Y\nwait 1\ntouch move 4 5 5\nwait 1\ntouch up 4 5 5\nwait 1\n", 0},
        // Two fingers: lifting the one that did not press the button clicks nothing.
        {"other finger", "touch down 4 %X %Y\ntouch down 5 5 5\nwait 1\ntouch up 5 5 5\nwait 1\n", 0},
    };
    for (auto& r : rows) {
        SetUp();
        ClickFixture ui;
        ui.Build(app->scene(), false);
        app->RunFrame({});  // lay the canvas out in the view once
        ember::Vec2 c;
        ASSERT_TRUE(app->events().ButtonCenter("Start", c));
        std::string script = r.script;
        for (auto [key, v] : {std::pair{"%X", c.x}, std::pair{"%Y", c.y}})
            for (size_t at; (at = script.find(key)) != std::string::npos;)
                script.replace(at, 2, std::to_string(v));
        std::string error;
        ASSERT_EQ(RunScript(script.c_str(), error), 0) << error;
        EXPECT_EQ(ui.clicks, r.clicks) << r.name;
    }
}

// The main menu is what a start without a stage shows, and every kind of input
// reaches its buttons: the keys and the pad move the selection from Start down to
// Upgrade and press it; the mouse and a finger press Upgrade where it stands.
TEST_F(HeadlessApp, MainMenuAnswersEveryKindOfInput) {
    struct Row {
        const char* name;
        const char* script;
    } rows[] = {
        {"keyboard", "press Down\npress Return\n"},
        {"pad", "pad dpdown\npad a\n"},
        {"mouse", "mouse down %X %Y\nwait 1\nmouse up %X %Y\n"},
        {"touch", "touch down 3 %X %Y\nwait 1\ntouch up 3 %X %Y\n"},
    };
    for (auto& r : rows) {
        SetUp();
        app->RunFrame({});  // lay the menu out in the view once
        ember::Vec2 c;
        ASSERT_TRUE(app->events().ButtonCenter("UpgradeButton", c));
        std::string script = std::string("wait 5\n") + r.script + "wait 2\n";
        for (auto [key, v] : {std::pair{"%X", c.x}, std::pair{"%Y", c.y}})
            for (size_t at; (at = script.find(key)) != std::string::npos;)
                script.replace(at, 2, std::to_string(v));
        std::string error;
        ASSERT_EQ(RunScript(script.c_str(), error), 0) << error;
        nlohmann::json j = nlohmann::json::parse(app->DumpLine());
        EXPECT_EQ(j["menu"]["windows"], nlohmann::json::array({"UpgradeUI"})) << r.name;
        // The menu music is the boss theme at half pitch.
        EXPECT_EQ(j["music"]["name"], "BossBgm") << r.name;
        EXPECT_EQ(j["music"]["pitch"], 0.5) << r.name;
        EXPECT_EQ(j["game"]["hero"]["active"], false) << r.name;
    }
}

// The main menu leaves the game by keyboard alone and by pad alone: back out to
// the exit question, over to Quit, press it.
TEST_F(HeadlessApp, MainMenuQuitsByKeyboardAndByPad) {
    struct Row {
        const char* name;
        const char* script;
    } rows[] = {
        {"keyboard", "press Escape\nwait 2\npress Left\nwait 1\npress Return\n"},
        {"pad", "pad b\nwait 2\npad dpleft\nwait 1\npad a\n"},
    };
    for (auto& r : rows) {
        SetUp();
        std::string error;
        ASSERT_EQ(RunScript((std::string("wait 5\n") + r.script + "wait 2\n").c_str(), error), 0) << error;
        EXPECT_TRUE(app->quitRequested()) << r.name;
    }
}

TEST_F(HeadlessApp, ReplayedFramesCarryReseedsAndTeleports) {
    // What a script did outside the input must come back when its frames are replayed.
    ember::InputFrame f;
    f.reseed = true;
    f.seed = 9;
    f.teleports.push_back({"Watcher", 7, 8});
    app->RunFrame(f);
    // The same frame run after seeding by hand leaves every generator in the same place.
    AppOptions o;
    o.headless = true;
    Application other(o);
    std::string error;
    ASSERT_TRUE(other.Init(error)) << error;
    other.scene().LoadSceneNow(0);
    other.scene().CreateObject("Watcher")->AddComponent<Watcher>();
    other.scene().random.Seed(9);
    other.RunFrame({});
    EXPECT_EQ(app->scene().random.generation.NextU64(), other.scene().random.generation.NextU64());
    EXPECT_EQ(app->scene().random.gameplay.NextU64(), other.scene().random.gameplay.NextU64());
    EXPECT_EQ(app->scene().random.cosmetic.NextU64(), other.scene().random.cosmetic.NextU64());
    EXPECT_EQ(app->scene().Find("Watcher")->transform()->position(), (ember::Vec3{7, 8, 0}));
}

TEST_F(HeadlessApp, RecordedResizeSetsTheHeadlessOutput) {
    ember::InputFrame f;
    f.Add(ember::InputEventType::Resize, 0, 0, 800, 450);
    app->RunFrame(f);
    EXPECT_EQ(app->renderer().device().width(), 800);
    EXPECT_EQ(app->renderer().device().height(), 450);
}

// A picture too large to draw is refused with a reason before any frame runs
// (at 5760x3240 the first frame used to crash in the software renderer).
TEST(ApplicationStart, RefusesAnOffscreenPictureOverTheLimit) {
    AppOptions o;
    o.headless = true;
    o.width = 5760;
    o.height = 3240;
    o.screenshot = "never-written.png";
    Application app(o);
    std::string error;
    EXPECT_FALSE(app.Init(error, true));
    EXPECT_NE(error.find("5760x3240 is over the limit"), std::string::npos) << error;
}

TEST_F(HeadlessApp, DrawsOnlyTheFramesItCaptures) {
    for (int i = 0; i < 3; ++i) app->RunFrame({});
    EXPECT_EQ(app->renderer().stats().cameras, 0);
    EXPECT_EQ(app->renderer().stats().drawCalls, 0);

    // A run that writes pictures draws into memory, but only when it takes one.
    app.reset();
    AppOptions o;
    o.headless = true;
    app = std::make_unique<Application>(o);
    std::string error;
    ASSERT_TRUE(app->Init(error, true)) << error;
    app->scene().LoadSceneNow(0);
    for (int i = 0; i < 3; ++i) app->RunFrame({});
    EXPECT_EQ(app->renderer().stats().cameras, 0);
    const char* tmp = std::getenv("EMBERSTEP_TEST_TMP");
    std::string path = std::string(tmp ? tmp : "/tmp") + "/headless_capture.png";
    ASSERT_TRUE(app->Screenshot(path, error)) << error;
    EXPECT_GT(app->renderer().stats().cameras, 0);
    EXPECT_GT(app->renderer().stats().drawCalls, 0);
    std::remove(path.c_str());
}

namespace {
// Sets environment variables for one test and puts the old values back.
struct ScopedEnv {
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }
};
}  // namespace

// A windowed run that cannot show a window says why in one line and does not start.
TEST(WindowedApp, RefusesToRunWithoutAWindowItCanShow) {
    struct Row {
        const char* name;
        const char* driver;  // SDL_VIDEODRIVER, or null for SDL's own choice
        const char* error;
    } rows[] = {
        {"unknown driver", "bogus", "cannot start SDL: bogus not available"},
        {"no display", nullptr,
         "cannot open a window: no display was found (run with --headless, or set "
         "SDL_VIDEODRIVER=offscreen to draw without one)"},
    };
    for (const Row& r : rows) {
        ScopedEnv env;
        env.Set("DISPLAY", nullptr);
        env.Set("WAYLAND_DISPLAY", nullptr);
        env.Set("SDL_VIDEODRIVER", r.driver);
        AppOptions o;
        Application app(o);
        std::string error;
        EXPECT_FALSE(app.Init(error)) << r.name;
        EXPECT_EQ(error, r.error) << r.name;
        EXPECT_EQ(error.find('\n'), std::string::npos) << r.name;
    }
}
