// The result panel in the real application: reached by giving up a lost story
// run, and left by pointer, keyboard or pad.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Application.h"
#include "app/ScenarioRunner.h"
#include "engine/core/GameObject.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"

using namespace emberstep_app;
using emberstep::GameManager;
using emberstep::GameMode;

namespace {

// Three heart losses to the dead end, then giving up on the game-over panel.
constexpr const char* kLoseAndGiveUp =
    "wait 2s\n"
    "move Player 0 -400\nwait 0.3s\n"
    "move Player 0 -400\nwait 0.3s\n"
    "move Player 0 -400\nwait 0.3s\n"
    "click GiveUp\nwait 2\n";

class ResultScenario : public testing::Test {
protected:
    void StartStage() {
        AppOptions o;
        o.headless = true;
        app.reset();  // one game scene at a time: its controller is a singleton
        app = std::make_unique<Application>(o);
        std::string error;
        ASSERT_TRUE(app->Init(error)) << error;
        app->scene().random.Seed(4);
        app->scene().LoadSceneNow(0);
        emberstep::SetWallet(app->scene(), 300);
        ASSERT_TRUE(emberstep::StartStageFromCommandLine(app->scene(), "story:6", error)) << error;
        gm = GameManager::instance;
    }
    void Play(const std::string& text) {
        Scenario scenario;
        std::string error;
        ASSERT_TRUE(ParseScenario(text, "result.scn", scenario, error)) << error;
        ScenarioRunner runner(*app, scenario);
        ASSERT_EQ(runner.Run(error), 0) << error;
    }
    bool ResultShown() const { return gm->ResultUI && gm->ResultUI->activeInHierarchy(); }

    std::unique_ptr<Application> app;
    GameManager* gm = nullptr;
};

}  // namespace

TEST_F(ResultScenario, AGivenUpRunIsLeftFromItsResultByEveryWayOfPressing) {
    for (const char* press : {"click Continue\nwait 2\n", "press Return\nwait 2\n", "pad a\nwait 2\n"}) {
        StartStage();
        Play(kLoseAndGiveUp);
        ASSERT_TRUE(ResultShown()) << press;
        EXPECT_FALSE(gm->GameOverShown());
        Play(press);
        EXPECT_FALSE(ResultShown()) << press;
        EXPECT_EQ(gm->CurrentGameMode, GameMode::Ready) << press;
        EXPECT_FALSE(gm->playerObject->activeInHierarchy());
        EXPECT_EQ(gm->gemData, 300) << "a lost story run's gems are gone, and the wallet stays";
    }
}
