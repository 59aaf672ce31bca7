// A story run lost to the dead end and revived from the game-over panel, played
// through the real application and scenario runner. The wallet is set in the run
// itself (as --gems does), because a recorded replay does not keep it.
#include <gtest/gtest.h>

#include <string>

#include "app/Application.h"
#include "app/ScenarioRunner.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"

using namespace emberstep_app;
using emberstep::GameManager;

namespace {

// Three heart losses to the dead end, each from far below it, a little apart.
constexpr const char* kLoseToTheDeadEnd =
    "move Player 0 -400\nwait 0.3s\n"
    "move Player 0 -400\nwait 0.3s\n"
    "move Player 0 -400\nwait 0.3s\n";

class DefeatScenario : public testing::Test {
protected:
    void StartStage(int gems) {
        AppOptions o;
        o.headless = true;
        app.reset();  // one game scene at a time: its controller is a singleton
        app = std::make_unique<Application>(o);
        std::string error;
        ASSERT_TRUE(app->Init(error)) << error;
        app->scene().random.Seed(4);
        app->scene().LoadSceneNow(0);
        emberstep::SetWallet(app->scene(), gems);
        ASSERT_TRUE(emberstep::StartStageFromCommandLine(app->scene(), "story:6", error)) << error;
        gm = GameManager::instance;
    }
    int Run(const std::string& text, std::string& error) {
        Scenario scenario;
        EXPECT_TRUE(ParseScenario(text, "defeat.scn", scenario, error)) << error;
        ScenarioRunner runner(*app, scenario);
        return runner.Run(error);
    }
    void Play(const std::string& text) {
        std::string error;
        ASSERT_EQ(Run(text, error), 0) << error;
    }
    bool HeroActive() const { return gm->playerObject->activeInHierarchy(); }
    std::string PointAt(const char* button) {
        ember::Vec2 c;
        EXPECT_TRUE(app->events().ButtonCenter(button, c)) << button;
        return std::to_string(int(c.x)) + " " + std::to_string(int(c.y));
    }

    std::unique_ptr<Application> app;
    GameManager* gm = nullptr;
};

}  // namespace

TEST_F(DefeatScenario, LostRevivedAndLostForGood) {
    StartStage(600);
    Play(std::string("wait 2s\n") + kLoseToTheDeadEnd);
    ASSERT_FALSE(HeroActive());
    EXPECT_TRUE(gm->GameOverShown());
    EXPECT_FALSE(gm->allowInput);

    Play("click Revive\nwait 0.5s\n");
    EXPECT_FALSE(gm->GameOverShown());
    ASSERT_TRUE(HeroActive());
    EXPECT_EQ(gm->player->Health, gm->player->maxHealth);
    EXPECT_GT(gm->player->transform()->position().y, gm->deadEnd->transform()->position().y);
    EXPECT_EQ(gm->gemData, 100);
    EXPECT_FALSE(gm->CanRevive);
    EXPECT_TRUE(gm->allowInput);

    Play(std::string("wait 2.5s\n") + kLoseToTheDeadEnd);
    EXPECT_FALSE(HeroActive());
    EXPECT_TRUE(gm->GameOverShown());
    std::string error;
    EXPECT_EQ(Run("click Revive\n", error), 2) << "no second revival is offered";
    EXPECT_EQ(error, "defeat.scn:1: no shown button named 'Revive'");
    // Without the offer, keyboard and pad start on the give-up button.
    Play("press Return\nwait 2\n");
    EXPECT_FALSE(gm->GameOverShown());
    EXPECT_FALSE(HeroActive());
    EXPECT_EQ(gm->gemData, 100);
}

TEST_F(DefeatScenario, ThePanelAnswersEveryWayOfPressing) {
    struct Row {
        const char* name;
        std::string press;  // filled once the panel is up, for the pointer rows
    } rows[] = {
        {"mouse", ""}, {"touch", ""}, {"Return key", "press Return\nwait 2\n"}, {"pad A", "pad a\nwait 2\n"}};
    for (Row& r : rows) {
        StartStage(500);
        Play(std::string("wait 2s\n") + kLoseToTheDeadEnd);
        ASSERT_TRUE(gm->GameOverShown()) << r.name;
        if (r.press.empty()) {
            const std::string at = PointAt("Revive");
            r.press = std::string(r.name) == "mouse"
                          ? "mouse down " + at + "\nwait 1\nmouse up " + at + "\nwait 2\n"
                          : "touch down 1 " + at + "\nwait 1\ntouch up 1 " + at + "\nwait 2\n";
        }
        Play(r.press);
        EXPECT_TRUE(HeroActive()) << r.name;
        EXPECT_EQ(gm->gemData, 0) << r.name;
    }
}
