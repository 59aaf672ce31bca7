/*
 * Wraps one SDL window and turns SDL's event stream into at most one WindowEvent per call. When
 * the constructor cannot start video or create the window, window_ stays null: size queries then
 * answer 0 and the setters do nothing. HandleEvent keeps focused_ and minimized_ and reports only
 * real changes of them, so the flags and the returned events stay in step as long as the SDL
 * events are passed in.
 */
#include "engine/render/Window.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace ember {

Window::Window(const WindowSettings& s) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error_ = SDL_GetError();
            Log::Warning("window: " + error_);
            return;
        }
        // Set before the window is created, so the destructor gives the subsystem back even when
        // SDL_CreateWindow fails.
        ownsVideo_ = true;
    }
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (s.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                               s.height, flags);
    if (!window_) {
        error_ = SDL_GetError();
        Log::Warning("window: " + error_);
        return;
    }
    fullscreen_ = s.fullscreen;
}

Window::~Window() {
    // The window goes first, while the video subsystem it belongs to is still running.
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::SetFullscreen(bool fullscreen) {
    if (!window_ || fullscreen == fullscreen_) return;
    int windowedW = 0, windowedH = 0;
    // Measured before the switch, since afterwards SDL reports the full-screen size; stored only
    // once the switch succeeds, so a failure leaves the earlier saved size alone.
    if (fullscreen) SDL_GetWindowSize(window_, &windowedW, &windowedH);
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("full screen: ") + SDL_GetError());
        return;
    }
    fullscreen_ = fullscreen;
    if (fullscreen) {
        windowedW_ = windowedW;
        windowedH_ = windowedH;
        return;
    }
    // Back in a window, SDL may keep the full-screen size when nothing (no window
    // manager) answers the change, and everything would then be drawn for a screen
    // larger than the window. Ask for the size the window had before.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // Both saved sizes are 0 if the window was created full screen, and then SDL's own size
    // stands. Otherwise, a saved 1280x720 against a reported 1920x1080 asks for 1280x720 again.
    if (windowedW_ > 0 && windowedH_ > 0 && (w != windowedW_ || h != windowedH_))
        SDL_SetWindowSize(window_, windowedW_, windowedH_);
}

void Window::SetTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

int Window::width() const {
    int w = 0;
    if (window_) SDL_GetWindowSize(window_, &w, nullptr);
    return w;
}

int Window::height() const {
    int h = 0;
    if (window_) SDL_GetWindowSize(window_, nullptr, &h);
    return h;
}

int Window::pixelWidth() const {
    int w = 0;
    if (window_) SDL_GetWindowSizeInPixels(window_, &w, nullptr);
    return w;
}

int Window::pixelHeight() const {
    int h = 0;
    if (window_) SDL_GetWindowSizeInPixels(window_, nullptr, &h);
    return h;
}

WindowEvent Window::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            // When both background events arrive in turn, the first sets minimized_ and answers
            // Minimized, and the second ends here as None.
            if (minimized_) return WindowEvent::None;
            minimized_ = true;
            return WindowEvent::Minimized;
        case SDL_APP_DIDENTERFOREGROUND:
            if (!minimized_) return WindowEvent::None;
            minimized_ = false;
            return WindowEvent::Restored;
        case SDL_QUIT:
            return WindowEvent::CloseRequested;
        case SDL_WINDOWEVENT:
            break;
        default:
            return WindowEvent::None;
    }
    if (!window_ || e.window.windowID != SDL_GetWindowID(window_)) return WindowEvent::None;
    switch (e.window.event) {
        // SDL can send both for one resize, so Resized may arrive twice for the same size.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            return WindowEvent::Resized;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (!focused_) return WindowEvent::None;
            focused_ = false;
            return WindowEvent::FocusLost;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (focused_) return WindowEvent::None;
            focused_ = true;
            return WindowEvent::FocusGained;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (minimized_) return WindowEvent::None;
            minimized_ = true;
            return WindowEvent::Minimized;
        case SDL_WINDOWEVENT_RESTORED:
        // Maximizing a minimized window also brings it back, so it counts as Restored; maximizing
        // a visible one answers None.
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (!minimized_) return WindowEvent::None;
            minimized_ = false;
            return WindowEvent::Restored;
        case SDL_WINDOWEVENT_CLOSE:
            return WindowEvent::CloseRequested;
        default:
            return WindowEvent::None;
    }
}

}  // namespace ember
