// How many pixels a played stage's frame fills, against the output's own: the
// overdraw that decides whether a software renderer (software GL at 1280x720 on
// one core) keeps 121 frames a second. Plays the climbing bot's climb of stage 1-1
// (and a stage script from the tests) with every frame drawn into the null device,
// whose fill meter clips each triangle as a graphics card would. Reports the
// median, p99 and worst frame; the timed loop is one draw of the final frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Scenario.h"
#include "app/ScenarioRunner.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/Renderer.h"
#include "game/flow/GameEntry.h"
#include "tests/game/climb/ClimbBot.h"

#include "bench/StageSetups.h"

using namespace emberstep_app;

namespace {

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
}

// A headless game of its own on `stage`, as the command line starts one (seed 1).
bool StartHeadless(Application& app, const std::string& stage, std::string& error) {
    if (!app.Init(error)) return false;
    app.scene().random.Seed(1);
    app.scene().LoadSceneNow(0);
    return emberstep::StartStageFromCommandLine(app.scene(), stage, error);
}

// The fill meter's three figures of a sample of frames.
void ReportFill(benchmark::State& state, const std::vector<double>& overdraw) {
    state.counters["frames"] = double(overdraw.size());
    state.counters["overdraw_median"] = Quantile(overdraw, 0.5);
    state.counters["overdraw_p99"] = Quantile(overdraw, 0.99);
    state.counters["overdraw_max"] = Quantile(overdraw, 1.0);
}

// `script` names a file of tests/scenarios, or is empty for the bot's climb.
void StageFill(benchmark::State& state, const char* stage, const char* script) {
    std::string error;
    Scenario scenario;
    if (*script) {
        const std::string path = std::string(EMBERSTEP_SOURCE_DIR) + "/tests/scenarios/" + script;
        if (!LoadScenarioFile(path, scenario, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    } else {
        // The bot plays in a game of its own, gone before ours starts.
        const climb::ClimbResult climbed = climb::Climb(stage, 1, climb::Controls::Keys, climb::kFrameLimit);
        if (!climbed.reached || !ParseScenario(climbed.script, "climb", scenario, error)) {
            state.SkipWithError(climbed.reached ? error.c_str() : climbed.why.c_str());
            return;
        }
    }
    AppOptions o;
    o.headless = true;
    Application app(o);
    if (!StartHeadless(app, stage, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto* device = dynamic_cast<ember::NullRenderDevice*>(&app.renderer().device());
    std::vector<double> overdraw;
    auto draw = [&] {
        app.renderer().Draw();
        overdraw.push_back(device->fill().overdraw());
    };
    ScenarioRunner runner(app, scenario);
    for (const ScenarioCommand& c : scenario.commands) {
        if (app.quitRequested()) break;
        if (c.kind == ScenarioCommand::Kind::Dump || c.kind == ScenarioCommand::Kind::Screenshot) continue;
        if (c.kind != ScenarioCommand::Kind::Wait) {
            if (runner.RunCommand(c, error) != 0) break;
            continue;
        }
        // One frame at a time, each drawn as a window would draw it.
        ScenarioCommand one = c;
        one.seconds = -1;
        one.frames = 1;
        for (long i = WaitFrames(c, app.frameTime()); i > 0 && !app.quitRequested(); --i) {
            runner.RunCommand(one, error);
            draw();
        }
    }
    for (auto _ : state) app.renderer().Draw();
    ReportFill(state, overdraw);
}

// The heaviest state a player reaches (stage 14 with every batch alive, as the
// windowed benchmark times it): each of its frames drawn and metered.
void HeaviestStageFill(benchmark::State& state) {
    std::string error;
    AppOptions o;
    o.headless = true;
    Application app(o);
    if (!StartHeadless(app, "story:14", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto* device = dynamic_cast<ember::NullRenderDevice*>(&app.renderer().device());
    ember::InputFrame idle;
    bench::GenerateEveryBatch(*emberstep::GameManager::instance, [&] { app.RunFrame(idle); });
    bench::KeepHeroInPlay(*emberstep::GameManager::instance);
    std::vector<double> overdraw;
    for (int i = 0; i < 242; ++i) {
        app.RunFrame(idle);
        app.renderer().Draw();
        overdraw.push_back(device->fill().overdraw());
    }
    bench::RequireHeroInPlay(*emberstep::GameManager::instance);
    for (auto _ : state) app.renderer().Draw();
    ReportFill(state, overdraw);
}

}  // namespace

BENCHMARK(HeaviestStageFill)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK_CAPTURE(StageFill, climb_story1_keys, "story:1", "")->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK_CAPTURE(StageFill, stage_story9_batches, "story:9", "stage_story9_batches.scn")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(50);

BENCHMARK_MAIN();
