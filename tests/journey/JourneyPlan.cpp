#include "tests/journey/JourneyPlan.h"

#include <sstream>

#include "app/Application.h"
#include "app/ScenarioRunner.h"
#include "engine/core/Log.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"

namespace journey {

namespace {
using emberstep::GameManager;
using Kind = emberstep_app::ScenarioCommand::Kind;

// Frames of the clear sequence the windowed run waits before its look at it, and
// of the result panel's entrance before the harness takes over.
constexpr long kClearLook = 121;
constexpr long kResultsSettle = 60;
constexpr long kResultsLimit = 121 * 10;

bool Running(const GameManager& gm) {
    return gm.allowInput && gm.playerObject && gm.playerObject->activeInHierarchy() &&
           gm.CurrentGameMode != emberstep::GameMode::Ready;
}

// Runs input lines through the scenario runner; looks (dumps, pictures) are left
// to the windowed run.
bool Play(emberstep_app::Application& app, const std::string& lines, std::string& error) {
    emberstep_app::Scenario s;
    if (!emberstep_app::ParseScenario(lines, "journey", s, error)) return false;
    emberstep_app::ScenarioRunner runner(app, s);
    for (const emberstep_app::ScenarioCommand& c : s.commands) {
        if (c.kind == Kind::Dump || c.kind == Kind::Screenshot) continue;
        if (runner.RunCommand(c, error) != 0) return false;
    }
    // A release still owed must reach the game on the frame it would in the window.
    emberstep_app::Scenario one;
    if (!emberstep_app::ParseScenario("wait 1", "journey", one, error)) return false;
    return runner.RunCommand(one.commands[0], error) == 0;
}

long FramesUntil(emberstep_app::Application& app, long limit, bool (*done)(const GameManager&)) {
    long n = 0;
    while (n < limit && !done(*GameManager::instance)) {
        app.RunFrame(ember::InputFrame{});
        ++n;
    }
    return n;
}

std::string Wait(long frames) {
    return frames > 0 ? "wait " + std::to_string(frames) + "\n" : std::string();
}
}  // namespace

Plan MakePlan(const PlanSettings& settings) {
    Plan plan;
    ember::Log::SetQuiet(true);
    emberstep_app::AppOptions o;
    o.headless = true;
    o.seed = settings.seed;
    o.seedGiven = true;
    o.width = settings.width;
    o.height = settings.height;
    emberstep_app::Application app(o);
    if (!app.Init(plan.why)) return plan;
    // As the program starts: seed, title scene, then the wallet of --gems.
    app.scene().random.Seed(settings.seed);
    app.scene().LoadSceneNow(0);
    if (settings.gems >= 0) emberstep::SetWallet(app.scene(), int32_t(settings.gems));
    GameManager* gm = GameManager::instance;

    std::string feed = settings.toStage;
    if (!feed.empty() && feed.back() != '\n') feed += '\n';
    feed += "wait 1\n";
    if (!Play(app, settings.toStage, plan.why)) return plan;
    const long toRun = FramesUntil(app, kResultsLimit, Running);
    if (!Running(*gm)) {
        plan.why = "the stage did not start after the lines that should start it";
        return plan;
    }
    feed += Wait(toRun) + settings.atStart;
    plan.climbStart = app.scene().time.frameCount;

    climb::Climber bot;
    climb::ScriptDriver driver(app, settings.controls);
    bool goalSeen = false, reached = false;
    while (driver.frames() < climb::kFrameLimit && !reached) {
        driver.Frame(bot.Decide(app));
        if (gm->clearSoul->activeInHierarchy()) {
            if (!goalSeen) {
                std::istringstream looks(settings.atGoalShown);
                for (std::string line; std::getline(looks, line);) driver.Note(line);
            }
            goalSeen = true;
        } else if (goalSeen) {
            reached = true;  // only his touch takes a shown goal away
        }
        if (!gm->playerObject->activeInHierarchy() && !reached) break;
    }
    if (!reached) {
        plan.why = "the bot did not reach the goal: " + bot.Describe();
        return plan;
    }
    // Whatever the bot still holds is let go; the run's input is off from here.
    driver.Frame(climb::Intent{});
    feed += driver.Script("") + settings.atGoal;

    feed += Wait(kClearLook) + settings.atClear;
    for (long i = 0; i < kClearLook; ++i) app.RunFrame(ember::InputFrame{});
    const long toResults = FramesUntil(app, kResultsLimit, [](const GameManager& g) {
        return g.ResultUI && g.ResultUI->activeInHierarchy();
    });
    if (!gm->ResultUI->activeInHierarchy()) {
        plan.why = "no results after the clear";
        return plan;
    }
    for (long i = 0; i < kResultsSettle; ++i) app.RunFrame(ember::InputFrame{});
    feed += Wait(toResults + kResultsSettle) + settings.atResults;

    plan.feed = std::move(feed);
    plan.frames = app.scene().time.frameCount;
    plan.finalDump = app.DumpLine();
    plan.ok = true;
    return plan;
}

}  // namespace journey
