/*
 * Feeds touch, mouse and key events through the input system and checks which buttons end up
 * pressed, hovered, selected or clicked. Each test queues events in the scene's frame; Step hands
 * them to Input and runs one scene frame, in which the module acts on them. Expectations are
 * therefore checked after a Step, and click counts add up across a test.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "UITestScene.h"
#include "engine/input/Input.h"
#include "engine/ui/UIInputModule.h"

using namespace ember;
using namespace ember::uitest;

namespace {
struct InputScene : UIScene {
    Input* input;
    UIInputModule* module;
    // The click handlers keep pointers to these counters, so an InputScene must stay where it was
    // built and not be copied.
    int play = 0, quit = 0;
    Button* playButton;
    InputFrame frame;
    InputScene() {
        input = scene.AddSystem<Input>();
        module = UIInputModule::Install(scene);
        playButton = ButtonAt("PlayButton", 100, 100, 200, 100, &play);
        ButtonAt("QuitButton", 100, 300, 200, 100, &quit);
    }
    // One frame: the events so far, then the scene (the module runs before Update).
    void Step() {
        input->Apply(frame);
        // Without this the next Step would replay the same events; an empty frame is also how a
        // held finger looks.
        frame.Clear();
        scene.Frame(kHeadlessFrameTime);
    }
    // Centre of the button in reference units, 100 + 200 / 2 and 100 + 100 / 2, turned into window
    // pixels.
    Vec2 OnPlay() const { return Screen(200, 150); }
    Vec2 OnQuit() const { return Screen(200, 350); }
};
}  // namespace

TEST(UIInputModule, TouchTapsAndHeldFingers) {
    InputScene s;
    s.frame.Add(InputEventType::TouchDown, 0, 4, s.OnPlay().x, s.OnPlay().y);
    s.frame.Add(InputEventType::TouchDown, 0, 5, s.OnQuit().x, s.OnQuit().y);
    s.Step();
    EXPECT_EQ(s.events->PressedBy(4), s.scene.Find("PlayButton"));
    EXPECT_EQ(s.events->PressedBy(5), s.scene.Find("QuitButton"));
    s.Step();  // held
    EXPECT_EQ(s.events->PressedBy(4), s.scene.Find("PlayButton"));
    s.frame.Add(InputEventType::TouchUp, 0, 4, s.OnPlay().x, s.OnPlay().y);
    s.frame.Add(InputEventType::TouchCancel, 0, 5, s.OnQuit().x, s.OnQuit().y);
    s.Step();
    EXPECT_EQ(s.play, 1);
    EXPECT_EQ(s.quit, 0) << "a cancelled touch does not click";
    EXPECT_EQ(s.events->PressedBy(5), nullptr);

    // Down and up inside one frame is still a tap.
    s.frame.Add(InputEventType::TouchDown, 0, 6, s.OnPlay().x, s.OnPlay().y);
    s.frame.Add(InputEventType::TouchUp, 0, 6, s.OnPlay().x, s.OnPlay().y);
    s.Step();
    EXPECT_EQ(s.play, 2);
}

TEST(UIInputModule, MouseClicks) {
    InputScene s;
    s.frame.Add(InputEventType::MouseMove, 0, 0, s.OnQuit().x, s.OnQuit().y);
    s.Step();
    EXPECT_EQ(s.events->HoveredBy(EventSystem::kMousePointer), s.scene.Find("QuitButton"));
    s.frame.Add(InputEventType::MouseDown, 1, 0, s.OnQuit().x, s.OnQuit().y);
    s.Step();
    s.frame.Add(InputEventType::MouseUp, 1, 0, s.OnQuit().x, s.OnQuit().y);
    s.Step();
    EXPECT_EQ(s.quit, 1);
    EXPECT_EQ(s.events->HoveredBy(EventSystem::kMousePointer), s.scene.Find("QuitButton"))
        << "still hovering";
}

TEST(UIInputModule, KeysNavigateAndSubmitOnlyWhenEnabled) {
    InputScene s;
    s.events->SetSelected(s.playButton->gameObject());
    s.frame.Add(InputEventType::KeyDown, SDL_SCANCODE_UP);
    s.Step();
    EXPECT_STREQ(s.events->selected()->name().c_str(), "QuitButton");
    s.frame.Add(InputEventType::KeyUp, SDL_SCANCODE_UP);
    s.frame.Add(InputEventType::KeyDown, SDL_SCANCODE_RETURN);
    s.Step();
    EXPECT_EQ(s.quit, 1);

    s.module->navigationEnabled = false;  // playing: Return must not press the menu
    // Return is released in a frame of its own, so the KeyDown below is a new press and not the
    // held key.
    s.frame.Add(InputEventType::KeyUp, SDL_SCANCODE_RETURN);
    s.Step();
    s.frame.Add(InputEventType::KeyDown, SDL_SCANCODE_RETURN);
    s.frame.Add(InputEventType::KeyDown, SDL_SCANCODE_DOWN);
    s.Step();
    // Quit lies above Play, so Down points back at PlayButton: the unchanged selection shows that
    // Down was ignored, the unchanged count that Return was.
    EXPECT_EQ(s.quit, 1);
    EXPECT_STREQ(s.events->selected()->name().c_str(), "QuitButton");
}
