// journey --controls keys|pad|touch --exe GAME --out DIR
//
// A new player's whole first session, played on the real windowed game (run it
// under an X server: ctest uses xvfb-run): from the title into stage 1, a climb to
// its goal, the results, an upgrade bought, an option changed, the game's own exit;
// then a second start on the same settings folder that must find all of it kept.
// The climb is planned headless by the climbing bot and fed to the window frame by
// frame through SDL (the game's --feed); the menus are worked by keys typed with
// xdotool, by the feed's virtual controller, or by the feed's fingers on the
// buttons. Every step leaves a picture in DIR. Exit status 0 when every step held.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/journey/GameProcess.h"
#include "tests/journey/Hands.h"
#include "tests/journey/JourneyPlan.h"

namespace fs = std::filesystem;
using journey::At;
using journey::Fail;
using journey::Hands;
using journey::Shown;
using nlohmann::json;

namespace {

constexpr uint64_t kSeed = 1;
constexpr int kWidth = 640, kHeight = 360;  // small enough that software GL draws fast
// The wallet the first start is given: the first clear alone does not pay for the
// cheapest upgrade.
constexpr long kGems = 150;
constexpr double kStepSeconds = Hands::kStepSeconds;
// The marker that makes DIR this program's own, so a later run may clear it.
constexpr const char* kMarker = ".journey-output";

// From the title's first selection (Start) down to the row of small buttons and
// along it to Options.
const std::vector<std::string> kToOptions{"Down", "Down", "Left", "Left", "Left", "Left", "Left"};

std::vector<std::string> GameArgs(long gems) {
    std::vector<std::string> a{"--seed", std::to_string(kSeed), "--size",
                               std::to_string(kWidth) + "x" + std::to_string(kHeight)};
    if (gems >= 0) {
        a.push_back("--gems");
        a.push_back(std::to_string(gems));
    }
    return a;
}

// Keys go to the focused window, and with no window manager nobody focuses it.
void FocusGame(journey::GameProcess& game) {
    std::string error;
    // SDL also makes a window without a name; the game's own carries its title.
    if (!journey::RunTool({"xdotool", "search", "--sync", "--pid", std::to_string(game.pid()), "--name", ".",
                           "windowfocus", "--sync", "%1"},
                          error))
        Fail("cannot focus the game's window: " + error);
}

json ReadRecord(const std::string& home) {
    std::ifstream in(home + "/settings.json");
    std::stringstream text;
    text << in.rdbuf();
    json settings = json::parse(text.str(), nullptr, false);
    if (settings.is_discarded()) Fail("the settings file " + home + "/settings.json is not JSON");
    return settings;
}

// The lines from the first frame to the press that starts stage 1.
std::string ToStage(climb::Controls c) {
    switch (c) {
        case climb::Controls::Keys:
            return "press Return\nwait 60\npress Return\nwait 60\npress Return\n";
        case climb::Controls::Pad:
            return "pad a\nwait 60\npad a\nwait 60\npad a\n";
        case climb::Controls::Touch:
            break;
    }
    return "touch down 1 StartButton\nwait 2\ntouch up 1 StartButton\nwait 60\n"
           "touch down 1 Chapter1Button\nwait 2\ntouch up 1 Chapter1Button\nwait 60\n"
           "touch down 1 StageButton1\nwait 2\ntouch up 1 StageButton1\n";
}

void Check(bool ok, const std::string& what) {
    if (!ok) Fail(what);
    std::printf("  ok: %s\n", what.c_str());
}

// The option a journey changes: the value the game keeps (in its dump and under
// its settings key) and what the options window shows for it.
struct Option {
    std::string keptKey;
    json kept;
    std::string settingsKey;
    std::string windowKey;
    json window;
};

// Values as the game keeps them: a volume is a float, 0.7 is 0.699999988 in a dump.
bool Same(const json& a, const json& b) {
    if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) < 1e-6;
    return a == b;
}

struct Run {
    std::string exe, out, home;
    climb::Controls controls;
};

// The first start: title, stage 1 climbed, results, an upgrade, an option, the exit.
long FirstStart(const Run& run, Option& option) {
    const std::string pic = run.out;
    std::printf("first start\n");
    journey::PlanSettings ps;
    ps.controls = run.controls;
    ps.seed = kSeed;
    ps.width = kWidth;
    ps.height = kHeight;
    ps.gems = kGems;
    ps.toStage = "wait 90\nscreenshot " + pic + "/01_title.png\ndump\n" + ToStage(run.controls);
    ps.atStart = "screenshot " + pic + "/02_stage1.png\n";
    ps.atGoalShown = "screenshot " + pic + "/03_climbing.png\n";
    ps.atGoal = "screenshot " + pic + "/04_goal.png\ndump\n";
    ps.atClear = "screenshot " + pic + "/05_clear.png\n";
    ps.atResults = "screenshot " + pic + "/06_results.png\ndump\n";
    journey::Plan plan = journey::MakePlan(ps);
    if (!plan.ok) Fail("no climb planned: " + plan.why);
    std::printf("  climb planned: %ld frames from the title to the results (bot from frame %ld)\n",
                plan.frames, plan.climbStart);

    journey::GameProcess game;
    std::string error;
    if (!game.Start(run.exe, GameArgs(kGems), run.home, run.out + "/first.feed", plan.feed,
                    run.out + "/first.log", error))
        Fail(error);
    Hands hands(run.controls, game, pic);

    json d;
    if (!game.NextDump(d, kStepSeconds, error)) Fail(error);
    Check(Shown(d, "MainMenuUI") && At(d, "/record/stageData") == 1 && At(d, "/record/gemData") == kGems,
          "a new player at the title: stage 1 only, the wallet --gems gave");
    if (!game.NextDump(d, 240, error)) Fail(error);
    Check(At(d, "/ending/ending") == "stage", "the hero touched stage 1's goal");
    if (!game.NextDump(d, 60, error)) Fail(error);
    const json planned = json::parse(plan.finalDump);
    Check(At(d, "/resultPanel/shown") == true, "the results are shown");
    Check(At(d, "/frame") == At(planned, "/frame") && At(d, "/game/hero") == At(planned, "/game/hero"),
          "the window climbed as planned (frame " + At(d, "/frame").dump() + ", hero " +
              At(d, "/game/hero").dump() + ")");
    Check(At(d, "/record/stageData") == 2 && At(d, "/record/starDatas/0").get<int>() >= 1,
          "stage 2 opened and stage 1 starred");
    const long runGems = At(d, "/game/RunGems").get<long>();

    if (run.controls == climb::Controls::Keys) FocusGame(game);
    // The panel's selection starts on the doubling offer, left of Continue, when there is one.
    const bool doubling = At(d, "/resultPanel/doubleMoney") == true;
    hands.Press("Continue", doubling ? std::vector<std::string>{"Right"} : std::vector<std::string>{});
    d = hands.Await("the stage choice", [](const json& s) { return Shown(s, "Chapter1Stages"); });
    const long wallet = At(d, "/record/gemData").get<long>();
    Check(wallet == kGems + runGems, "the run's " + std::to_string(runGems) + " gems are in the wallet");
    hands.Picture("07_stages");

    hands.Leave("Chapter1BackButton");
    hands.Await("the chapters", [](const json& s) { return Shown(s, "ChapterSelectUI"); });
    hands.Leave("ChapterSelectBackButton");
    hands.Await("the title", [](const json& s) { return Shown(s, "MainMenuUI"); });
    hands.Press("UpgradeButton", {"Down"});
    hands.Await("the shop", [](const json& s) { return Shown(s, "UpgradeUI"); });
    hands.Press("UpgradeHeart", {});
    hands.Await("the heart chosen", [](const json& s) { return At(s, "/menu/upgrades/buy") == true; });
    hands.Press("Buy", {"Down"});
    d = hands.Await("the heart bought", [](const json& s) { return At(s, "/record/healthData") == 4; });
    const long price = At(d, "/menu/upgrades/entries/0/prices/0").get<long>();
    Check(At(d, "/record/gemData") == wallet - price, "a fourth heart bought for " + std::to_string(price));
    hands.Picture("08_shop");
    hands.Leave("Back");
    hands.Await("the title", [](const json& s) { return Shown(s, "MainMenuUI"); });

    hands.Press("OptionsButton", kToOptions);
    hands.Await("the options", [](const json& s) { return Shown(s, "OptionsUI"); });
    if (run.controls == climb::Controls::Touch) {
        // A finger turns the screen shake off.
        hands.Press("ShakeButton", {});
        d = hands.Await("the shake off", [](const json& s) { return At(s, "/options/shake") == 0; });
        option = {"/options/shake", 0, "ReducedShake", "/options/shake", 0};
    } else {
        // The music slider is selected first: three steps to the left.
        for (int i = 0; i < 3; ++i) hands.Move("Left");
        d = hands.Await("the music at 7", [](const json& s) { return At(s, "/options/musicSlider") == 7; });
        option = {"/options/MusicVolume", 0.7, "MusicVolume", "/options/musicSlider", 7};
    }
    Check(Same(At(d, option.keptKey), option.kept),
          "an option changed: " + option.settingsKey + " = " + option.kept.dump());
    hands.Picture("09_options");
    hands.Leave("OptionsBackButton");
    hands.Await("the title", [](const json& s) { return Shown(s, "MainMenuUI"); });

    // The game's own way out: the Exit button's question, then Quit.
    if (run.controls == climb::Controls::Touch)
        hands.Press("GameExitButton", {});
    else
        hands.Back();
    hands.Await("the exit question", [](const json& s) { return Shown(s, "ExitUI"); });
    hands.Picture("10_exit");
    hands.Press("ExitButton", {"Left"});
    const int status = game.WaitExit(kStepSeconds);
    Check(status == 0, "the game quit through its exit (status " + std::to_string(status) + ")");
    return At(d, "/record/gemData").get<long>();
}

// The second start on the same folder: everything the first one did is still there.
void SecondStart(const Run& run, long wallet, const Option& option) {
    std::printf("second start\n");
    const json values = ReadRecord(run.home).value("values", json::object());
    const json record =
        json::parse(values.value("QuorvaleEmberstepSaveData", std::string("null")), nullptr, false);
    Check(record.is_object() && record.value("Obs_stageData", 0) == 2 &&
              record.value("Obs_healthData", 0) == 4 && record.value("Obs_gemData", -1) == wallet,
          "the settings file holds stage 2, four hearts and " + std::to_string(wallet) + " gems");
    Check(values.contains(option.settingsKey) && Same(values[option.settingsKey], option.kept),
          "the settings file holds " + option.settingsKey + " = " + option.kept.dump());

    journey::GameProcess game;
    std::string error;
    const std::string feed = "wait 90\nscreenshot " + run.out + "/11_title_again.png\ndump\n";
    if (!game.Start(run.exe, GameArgs(-1), run.home, run.out + "/second.feed", feed, run.out + "/second.log",
                    error))
        Fail(error);
    Hands hands(run.controls, game, run.out);
    json d;
    if (!game.NextDump(d, kStepSeconds, error)) Fail(error);
    Check(Shown(d, "MainMenuUI") && At(d, "/record/stageData") == 2 && At(d, "/record/healthData") == 4 &&
              At(d, "/record/gemData") == wallet && Same(At(d, option.keptKey), option.kept),
          "the title again: stage 2 open, four hearts, the wallet and the option kept (stage " +
              At(d, "/record/stageData").dump() + ", hearts " + At(d, "/record/healthData").dump() +
              ", gems " + At(d, "/record/gemData").dump() + ", " + option.keptKey + " " +
              At(d, option.keptKey).dump() + ")");
    if (run.controls == climb::Controls::Keys) FocusGame(game);

    hands.Press("StartButton", {});
    hands.Await("the chapters", [](const json& s) { return Shown(s, "ChapterSelectUI"); });
    hands.Press("Chapter1Button", {});
    d = hands.Await("the stage choice", [](const json& s) { return Shown(s, "Chapter1Stages"); });
    hands.Picture("12_stages_kept");
    hands.Leave("Chapter1BackButton");
    hands.Await("the chapters", [](const json& s) { return Shown(s, "ChapterSelectUI"); });
    hands.Leave("ChapterSelectBackButton");
    hands.Await("the title", [](const json& s) { return Shown(s, "MainMenuUI"); });
    hands.Press("UpgradeButton", {"Down"});
    d = hands.Await("the shop", [](const json& s) { return Shown(s, "UpgradeUI"); });
    Check(At(d, "/menu/upgrades/entries/0/level") == 1, "the heart upgrade is owned");
    hands.Picture("13_shop_kept");
    hands.Leave("Back");
    hands.Await("the title", [](const json& s) { return Shown(s, "MainMenuUI"); });
    hands.Press("OptionsButton", kToOptions);
    d = hands.Await("the options", [](const json& s) { return Shown(s, "OptionsUI"); });
    Check(Same(At(d, option.windowKey), option.window),
          "the options window shows " + option.windowKey + " = " + option.window.dump());
    hands.Picture("14_options_kept");
    hands.Leave("OptionsBackButton");
    hands.Await("the title", [](const json& s) { return Shown(s, "MainMenuUI"); });
    if (run.controls == climb::Controls::Touch)
        hands.Press("GameExitButton", {});
    else
        hands.Back();
    hands.Await("the exit question", [](const json& s) { return Shown(s, "ExitUI"); });
    hands.Press("ExitButton", {"Left"});
    const int status = game.WaitExit(kStepSeconds);
    Check(status == 0, "the second start quit through its exit too");
}

int Usage() {
    std::fprintf(stderr, "usage: journey --controls keys|pad|touch --exe GAME --out DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Progress lines and failures are read together in the test's log.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Run run;
    std::string controls;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--controls")
            controls = argv[i + 1];
        else if (a == "--exe")
            run.exe = argv[i + 1];
        else if (a == "--out")
            run.out = argv[i + 1];
        else
            return Usage();
    }
    if (argc % 2 == 0 || run.exe.empty() || run.out.empty() ||
        !climb::ControlsFromName(controls, run.controls))
        return Usage();
    std::error_code ec;
    run.out = fs::absolute(run.out).string();
    // DIR is made here; an older one is cleared only when this program made it.
    if (fs::exists(run.out, ec)) {
        if (!fs::exists(fs::path(run.out) / kMarker, ec)) {
            std::fprintf(stderr, "journey: %s exists and is not a journey's output\n", run.out.c_str());
            return 2;
        }
        fs::remove_all(run.out, ec);
    }
    fs::create_directories(run.out, ec);
    std::ofstream(fs::path(run.out) / kMarker) << "made by tests/journey/journey.cpp\n";
    run.home = run.out + "/home";
    fs::create_directories(run.home, ec);
    try {
        Option option;
        const long wallet = FirstStart(run, option);
        SecondStart(run, wallet, option);
    } catch (const journey::Failure& f) {
        std::fprintf(stderr, "journey (%s): %s\n(the game's messages are in %s/*.log)\n", controls.c_str(),
                     f.what.c_str(), run.out.c_str());
        return 1;
    }
    std::printf("journey (%s) done; pictures in %s\n", controls.c_str(), run.out.c_str());
    return 0;
}
