/*
 * Feeds hand-made SDL events to a hidden window and checks what the engine reports for them. The
 * fixture starts SDL's video on the offscreen driver and skips the test when that or the window
 * fails, so no display is needed. Events go straight into HandleEvent instead of through SDL's
 * queue, which makes their order exact.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/render/Window.h"

using namespace ember;

namespace {

struct WindowFixture : ::testing::Test {
    std::unique_ptr<Window> window;
    void SetUp() override {
        // Must come before the video start, which is when SDL reads the variable and picks its
        // driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
        WindowSettings ws;
        ws.hidden = true;
        window = std::make_unique<Window>(ws);
        if (!window->ok()) GTEST_SKIP() << window->error();
    }
    void TearDown() override {
        // The window goes first, while the video subsystem it belongs to is still running.
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // An id of 0 means the fixture's own window; another value makes an event meant for a
    // different one.
    SDL_Event WindowEventOf(Uint8 kind, Uint32 id = 0) const {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = kind;
        e.window.windowID = id ? id : SDL_GetWindowID(window->native());
        return e;
    }
    SDL_Event AppEvent(Uint32 type) const {
        SDL_Event e{};
        e.type = type;
        return e;
    }
};

}  // namespace

TEST_F(WindowFixture, DefaultsToARegular1280By720Window) {
    EXPECT_EQ(window->width(), 1280);
    EXPECT_EQ(window->height(), 720);
    // At least, not equal: a high-density display can have more pixels than window units.
    EXPECT_GE(window->pixelWidth(), 1280);
    EXPECT_FALSE(window->fullscreen());
    EXPECT_FALSE(window->inBackground());
}

TEST_F(WindowFixture, FocusAndBackgroundChangesAreReportedOncePerChange) {
    struct Step {
        SDL_Event event;
        WindowEvent expect;
        bool background;
    };
    // The rows form one sequence on one window, so each depends on the state left by those before
    // it. Minimized sets the background state, the app's own background event then adds nothing,
    // and Restored clears it once.
    const Step steps[] = {
        {WindowEventOf(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent::FocusLost, true},
        {WindowEventOf(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent::None, true},  // repeated: no second pause
        {WindowEventOf(SDL_WINDOWEVENT_FOCUS_GAINED), WindowEvent::FocusGained, false},
        {WindowEventOf(SDL_WINDOWEVENT_MINIMIZED), WindowEvent::Minimized, true},
        {AppEvent(SDL_APP_DIDENTERBACKGROUND), WindowEvent::None, true},  // already away
        {WindowEventOf(SDL_WINDOWEVENT_RESTORED), WindowEvent::Restored, false},
        {AppEvent(SDL_APP_WILLENTERBACKGROUND), WindowEvent::Minimized, true},
        {AppEvent(SDL_APP_DIDENTERFOREGROUND), WindowEvent::Restored, false},
        {WindowEventOf(SDL_WINDOWEVENT_RESTORED), WindowEvent::None, false},  // not minimised: nothing
        {WindowEventOf(SDL_WINDOWEVENT_SIZE_CHANGED), WindowEvent::Resized, false},
        {WindowEventOf(SDL_WINDOWEVENT_FOCUS_LOST, 999999), WindowEvent::None, false},  // another window
        {WindowEventOf(SDL_WINDOWEVENT_CLOSE), WindowEvent::CloseRequested, false},
        {AppEvent(SDL_QUIT), WindowEvent::CloseRequested, false},
    };
    int i = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(window->HandleEvent(s.event), s.expect) << "step " << i;
        EXPECT_EQ(window->inBackground(), s.background) << "step " << i;
        ++i;
    }
}
