// The option windows driven as a player drives them: keys, the gamepad and the
// mouse through the application's own input path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/ScenarioRunner.h"
#include "engine/core/GameObject.h"
#include "engine/services/FolderCloudStore.h"
#include "engine/services/Services.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/flow/GameInput.h"
#include "game/flow/GameManager.h"
#include "game/menus/Colors.h"
#include "game/meta/CloudFolderChoices.h"

using namespace emberstep_app;
using emberstep::GameManager;

namespace {

// Runs the whole application without a display and drives it with short scenario scripts. The
// tests open a window through the GameManager, send input with Run and then read the selection,
// the live fields or the settings.
class OptionWindowsInput : public testing::Test {
protected:
    void SetUp() override {
        AppOptions o;
        o.headless = true;
        app = std::make_unique<Application>(o);
        std::string error;
        ASSERT_TRUE(app->Init(error)) << error;
        app->scene().LoadSceneNow(0);
        // Read only after the scene has loaded, since the controller belongs to that scene.
        gm = GameManager::instance;
        ASSERT_NE(gm, nullptr);
    }
    int Run(const char* text) {
        std::string error;
        // A script that fails to parse or run is reported with EXPECT, so the test goes on and its
        // later checks still print.
        EXPECT_TRUE(ParseScenario(text, "t.scn", scenario, error)) << error;
        ScenarioRunner runner(*app, scenario);
        const int status = runner.Run(error);
        EXPECT_EQ(status, 0) << error;
        return status;
    }
    std::string Selected() const {
        // An empty name means that nothing is selected.
        ember::GameObject* s = ember::EventSystem::Get(app->scene()).selected();
        return s ? s->name() : "";
    }
    std::unique_ptr<Application> app;
    GameManager* gm = nullptr;
    Scenario scenario;
    // Back at the main menu, with the window that was open closed.
    bool BackHome(ember::GameObject* window) const {
        // Both halves are needed: the window has to be closed and the main menu has to be showing
        // again.
        return !window->activeSelf() && gm->MainMenuUI && gm->MainMenuUI->activeSelf();
    }
};

}  // namespace

TEST_F(OptionWindowsInput, KeysMoveThroughTheOptionsAndEscapeGoesBack) {
    gm->ClickOptionsButton();
    Run("wait 1\n");
    EXPECT_EQ(Selected(), "MusicSlider");
    // The selection wears a frame a player can find.
    ember::GameObject* frame = app->scene().Find("FocusFrame");
    ASSERT_NE(frame, nullptr);
    // The frame is placed by its centre, so its position has to be the slider's corner plus half
    // its width and height.
    const ember::Rect r = app->scene().Find("MusicSlider")->GetComponent<ember::RectTransform>()->rect();
    EXPECT_EQ(frame->GetComponent<ember::RectTransform>()->anchoredPosition,
              (ember::Vec2{r.x + r.w * 0.5f, r.y + r.h * 0.5f}));
    // Left and right move a selected slider; down goes to the next row.
    Run("press Left\nwait 1\npress Left\nwait 1\npress Down\nwait 1\n");
    // Two presses to the left leave the volume at eight steps of a tenth, while the selection
    // stays on the slider until Down.
    EXPECT_EQ(gm->currentMusicVolume, 8 * 0.1f);
    EXPECT_EQ(Selected(), "SoundSlider");
    // The hand buttons lie off the column: down reaches them, not the row below them.
    Run("press Down\nwait 1\n");
    EXPECT_EQ(Selected(), "RightHandButton");
    // Left only moves the selection to the other hand button; it is Return that presses it and
    // switches the hand, which brings up the left pad.
    Run("press Left\nwait 1\npress Return\nwait 1\n");
    EXPECT_EQ(Selected(), "LeftHandButton");
    EXPECT_EQ(gm->currentHand(), GameManager::LeftHanded);
    EXPECT_TRUE(emberstep::GameInput::Of(*gm).LeftPad->activeSelf());
    for (const char* next : {"ShakeButton", "FullScreenButton", "CloudFolderButton", "GhostButton", "OptionsBackButton"}) {
        Run("press Down\nwait 1\n");
        EXPECT_EQ(Selected(), next);
    }

    Run("press Escape\nwait 1\n");
    EXPECT_TRUE(BackHome(gm->OptionsUI));
    EXPECT_EQ(app->scene().Find("FocusFrame"), nullptr);
    // The window's own back button leads the same way.
    gm->ClickOptionsButton();
    Run("click OptionsBackButton\nwait 1\n");
    EXPECT_TRUE(BackHome(gm->OptionsUI));
}

TEST_F(OptionWindowsInput, PadMouseAndTouchWorkTheColourWindow) {
    // Set before the window opens, so that the colours chosen below are not locked for want of
    // stars.
    gm->TotalStars = 1000;
    gm->ClickColorButton();
    Run("wait 1\n");
    EXPECT_EQ(Selected(), "PlayerColorBlue");
    // The pad's direction moves the selection from Blue to Green, and its a button then picks the
    // colour.
    Run("pad dpright\nwait 1\npad a\nwait 1\n");
    EXPECT_EQ(Selected(), "PlayerColorGreen");
    EXPECT_EQ(gm->playerColorData, "Green");

    Run("click EnemyColorPurple\nwait 1\n");
    EXPECT_EQ(gm->enemyColorData, "Purple");
    // A tap is a finger down and up on the same button; the colour is checked after the finger has
    // lifted.
    Run("touch down 1 PlayerColorYellow\nwait 1\ntouch up 1 PlayerColorYellow\nwait 1\n");
    EXPECT_EQ(gm->playerColorData, "Yellow");

    Run("pad b\nwait 1\n");
    EXPECT_TRUE(BackHome(gm->ColorUI));
    gm->ClickColorButton();
    Run("click ColorBackButton\nwait 1\n");
    EXPECT_TRUE(BackHome(gm->ColorUI));
}

TEST_F(OptionWindowsInput, KeysPadMouseAndTouchStepTheCloudFolder) {
    const char* base = std::getenv("EMBERSTEP_TEST_TMP");
    const std::filesystem::path home = std::filesystem::path(base ? base : "/tmp") / "options_cloud_home";
    // Clears what an earlier run may have left, so exactly the two folders made below exist in
    // this home.
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home / "Dropbox");
    std::filesystem::create_directories(home / "Sync");
    // Makes the choices look for cloud folders in the test's home instead of the user's. The path
    // is captured by value, so the lookup does not depend on this local variable.
    emberstep::CloudFolderChoices::SetHomeLookup([home] { return home.string(); });
    // Asks the settings anew on each call, so every check sees the value left by the latest input.
    auto stored = [this] {
        return ember::Services::Of(app->scene())
            ->settings()
            .GetString(ember::FolderCloudStore::kFolderSetting);
    };
    const std::string dropbox = (home / "Dropbox" / "Emberstep").string();
    const std::string sync = (home / "Sync" / "Emberstep").string();
    gm->ClickOptionsButton();
    Run("wait 1\n");
    // Five steps down from the music slider: sound, right hand, shake, full screen, cloud folder.
    for (int i = 0; i < 5; ++i) Run("press Down\nwait 1\n");
    EXPECT_EQ(Selected(), "CloudFolderButton");
    // The button steps through a ring: no folder, Dropbox, Sync, then no folder again. Right,
    // Return, a click and a tap go forward, and Left goes back. An empty setting stands for no
    // folder.
    Run("press Right\nwait 1\n");
    EXPECT_EQ(stored(), dropbox);
    Run("pad dpright\nwait 1\n");
    EXPECT_EQ(stored(), sync);
    Run("press Left\nwait 1\n");
    EXPECT_EQ(stored(), dropbox);
    // Left and Right change the value here and must not move the selection away.
    EXPECT_EQ(Selected(), "CloudFolderButton");
    Run("press Return\nwait 1\n");
    EXPECT_EQ(stored(), sync);
    Run("click CloudFolderButton\nwait 1\n");
    EXPECT_EQ(stored(), "");
    Run("touch down 1 CloudFolderButton\nwait 1\ntouch up 1 CloudFolderButton\nwait 1\n");
    EXPECT_EQ(stored(), dropbox);
    // Takes the test's lookup out again so that later tests in the same process do not use this
    // home. The checks above are all EXPECT, so a failed one still reaches this line.
    emberstep::CloudFolderChoices::SetHomeLookup({});
}
