// The services' windows in the real application, left and used by keyboard and
// pad alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Application.h"
#include "app/ScenarioRunner.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "game/flow/GameManager.h"
#include "game/meta/ResetUI.h"

using namespace emberstep_app;
using emberstep::GameManager;

namespace {

// Starts the headless application, opens a service window through the GameManager and then plays
// short scenario texts as the only input. After each text the tests look at the window or at the
// event system's selection. Start must come before Play, and it replaces both the application and
// gm, so pointers taken earlier are no longer valid.
class ServiceWindowKeys : public testing::Test {
protected:
    void Start() {
        AppOptions o;
        o.headless = true;
        // The old application is destroyed before the new one is built, so the two never exist
        // side by side.
        app.reset();
        app = std::make_unique<Application>(o);
        std::string error;
        ASSERT_TRUE(app->Init(error)) << error;
        app->scene().LoadSceneNow(0);
        gm = GameManager::instance;
    }
    void Play(const std::string& text) {
        Scenario scenario;
        std::string error;
        ASSERT_TRUE(ParseScenario(text, "keys.scn", scenario, error)) << error;
        ScenarioRunner runner(*app, scenario);
        // Run gives 0 when the scenario went through; otherwise error says why.
        ASSERT_EQ(runner.Run(error), 0) << error;
    }
    std::unique_ptr<Application> app;
    GameManager* gm = nullptr;
};

TEST_F(ServiceWindowKeys, EscapeAndThePadsBLeaveEachWindow) {
    struct Window {
        const char* name;
        // A pointer to member rather than an object, because each Start makes a new GameManager
        // and the window has to be looked up in that one.
        ember::GameObject* GameManager::*field;
    } windows[] = {{"CloudUI", &GameManager::CloudUI},
                   {"ResetUI", &GameManager::ResetUI},
                   {"SubscribeUI", &GameManager::SubscribeUI}};
    for (const Window& w : windows)
        for (const char* press : {"press Escape\nwait 2\n", "pad b\nwait 2\n"}) {
            SCOPED_TRACE(std::string(w.name) + " " + press);
            Start();
            (gm->*w.field)->SetActive(true);
            // The window gets time to take the selection before any key is sent.
            Play("wait 2\n");
            ember::GameObject* selected = ember::EventSystem::Get(app->scene()).selected();
            ASSERT_NE(selected, nullptr) << "keyboard and pad need a first selection";
            EXPECT_TRUE(selected->activeInHierarchy());
            Play(press);
            EXPECT_FALSE((gm->*w.field)->activeSelf());
        }
}

TEST_F(ServiceWindowKeys, TheResetIsReachedByKeysAlone) {
    Start();
    gm->ResetUI->SetActive(true);
    Play("wait 2\n");
    // The selection starts on the way back, so a stray Return never counts.
    EXPECT_EQ(ember::EventSystem::Get(app->scene()).selected()->name(), "ResetBack");
    // Up leaves the way back for the reset button, and ten Returns bring the count to 10, one
    // short of the reset.
    Play("press Up\nwait 2\nrepeat 10 press Return\nwait 2\n");
    auto* r = gm->ResetUI->GetComponent<emberstep::ResetUI>();
    EXPECT_EQ(r->SureCount, 10);
    EXPECT_EQ(r->phase(), emberstep::ResetUI::Phase::Idle);
    // The pad's press is the eleventh, which shows that keyboard and pad add to the same count.
    Play("pad a\nwait 2\n");
    EXPECT_NE(r->phase(), emberstep::ResetUI::Phase::Idle);
}

}  // namespace
