// The window on a real X server (ctest runs these under Xvfb, with no window
// manager, as `window.x11`); without a display they are skipped.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/render/Window.h"

using namespace ember;

namespace {

struct X11Window : ::testing::Test {
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no X display";
        setenv("SDL_VIDEODRIVER", "x11", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    }
    void TearDown() override {
        window.reset();
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        unsetenv("SDL_VIDEODRIVER");
    }
    // Lets the server answer what was asked of it.
    static void Settle() {
        for (int i = 0; i < 20; ++i) {
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            SDL_Delay(10);
        }
    }
    std::unique_ptr<Window> window;
};

}  // namespace

// With nobody to grant full screen, SDL keeps the screen's size after leaving it,
// and the game would draw for a screen four times the window.
TEST_F(X11Window, TwoFullScreenTogglesLeaveTheWindowItsOwnSize) {
    WindowSettings ws;
    ws.width = 640;
    ws.height = 360;
    window = std::make_unique<Window>(ws);
    ASSERT_TRUE(window->ok()) << window->error();
    Settle();
    for (int toggle = 0; toggle < 2; ++toggle) {
        window->ToggleFullscreen();
        Settle();
    }
    EXPECT_FALSE(window->fullscreen());
    EXPECT_EQ(window->width(), 640);
    EXPECT_EQ(window->height(), 360);
    EXPECT_EQ(window->pixelWidth(), 640);
    EXPECT_EQ(window->pixelHeight(), 360);
}
