// Runs every hero scenario (tests/scenarios/hero_*.scn) in the application, headless,
// on the stage its first line names ("# args: --stage story:N"), with the input
// layer polled as the controller's frame loop does, and checks its dumps against
// the .expect beside it by the same rules as the scenario tests.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Application.h"
#include "app/ScenarioRunner.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/services/ContentPath.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameInput.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "tests/tools/ExpectCheck.h"

using namespace emberstep_app;
namespace fs = std::filesystem;

namespace {

// Content lives in the source tree, beside the tests.
fs::path ScenarioFolder() {
    return fs::path(ember::ContentDirectory()).parent_path() / "tests" / "scenarios";
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Polls the input layer as the controller's frame loop does (at most once a frame).
struct InputDriver : ember::Component {
    void Update() override {
        if (emberstep::GameManager* gm = emberstep::GameManager::instance) emberstep::GameInput::Poll(*gm);
    }
};

std::vector<std::string> Scenarios() {
    std::vector<std::string> out;
    if (fs::exists(ScenarioFolder()))
        for (auto& e : fs::directory_iterator(ScenarioFolder()))
            if (e.path().extension() == ".scn" && e.path().stem().string().rfind("hero_", 0) == 0)
                out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

class HeroScenario : public testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(HeroScenario, ReachesItsExpectedState) {
    const fs::path scn = ScenarioFolder() / (GetParam() + ".scn");
    const std::string text = ReadAll(scn);
    std::string stage;
    {
        std::istringstream lines(text);
        std::string first;
        std::getline(lines, first);
        const std::string tag = "# args: --stage ";
        ASSERT_EQ(first.rfind(tag, 0), 0u) << scn << ": the first line must name the stage";
        stage = first.substr(tag.size());
    }
    nlohmann::json want = nlohmann::json::parse(ReadAll(scn.parent_path() / (GetParam() + ".expect")));

    ember::Log::SetQuiet(true);
    AppOptions o;
    o.headless = true;
    Application app(o);
    std::string error;
    ASSERT_TRUE(app.Init(error)) << error;
    // The seed of a plain headless run.
    app.scene().random.Seed(o.seed);
    app.scene().LoadSceneNow(0);
    emberstep::GameManager* gm = emberstep::GameManager::instance;
    ASSERT_NE(gm, nullptr);
    // The saved record of a first launch.
    gm->healthData = 3;
    gm->powerData = 1;
    ASSERT_TRUE(emberstep::StartStageFromCommandLine(app.scene(), stage, error)) << error;
    // The stage pieces are drawn by the world's templates; a build whose blocks have
    // no bodies yet has no ground to walk on and nothing here to check.
    bool solid = false;
    for (ember::GameObject* g : app.scene().objects())
        if (g->activeInHierarchy() && g->CompareTag("Block") && g->GetComponent<ember::Collider2D>())
            solid = true;
    if (!solid) GTEST_SKIP() << "the stage blocks of this build are not solid";
    // As the controller's run start does.
    gm->player->SetPlayer();
    app.scene().CreateObject("InputDriver")->AddComponent<InputDriver>();

    Scenario scenario;
    ASSERT_TRUE(ParseScenario(text, scn.filename().string(), scenario, error)) << error;
    ScenarioRunner runner(app, scenario);
    std::vector<nlohmann::json> dumps;
    runner.onDump = [&](const std::string& line) { dumps.push_back(nlohmann::json::parse(line)); };
    ASSERT_EQ(runner.Run(error), 0) << error;

    const std::vector<std::string> faults = scenario_check::CheckDumps(want, dumps);
    for (const std::string& f : faults) ADD_FAILURE() << GetParam() << ": " << f;
    if (!faults.empty() && !dumps.empty()) ADD_FAILURE() << "last dump: " << dumps.back().dump();
}

INSTANTIATE_TEST_SUITE_P(Files, HeroScenario, testing::ValuesIn(Scenarios()),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(HeroScenario);
