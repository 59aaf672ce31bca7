#pragma once
// The game window: resizable, 1280x720 by default, with a desktop full-screen
// toggle. The application feeds it SDL events; it answers what happened so the app
// can send pause notifications when the game loses focus or goes to the background.
#include <string>

union SDL_Event;
struct SDL_Window;

namespace ember {

struct WindowSettings {
    std::string title = "Emberstep";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool fullscreen = false;  // desktop full screen
    bool hidden = false;      // offscreen rendering, screenshots, benchmarks
};

enum class WindowEvent {
    None,
    Resized,
    FocusLost,
    FocusGained,
    Minimized,  // also: the system sent the app to the background
    Restored,   // back from minimised or background
    CloseRequested,
};

class Window {
public:
    // Initialises SDL video if needed. Check ok(); on failure error() says why.
    explicit Window(const WindowSettings& settings = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool ok() const { return window_ != nullptr; }
    const std::string& error() const { return error_; }
    SDL_Window* native() const { return window_; }

    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    bool fullscreen() const { return fullscreen_; }
    void SetTitle(const std::string& title);

    // Window size in screen units, the units of SDL mouse and touch events.
    int width() const;
    int height() const;
    // Size in pixels (larger than width/height on high-density screens); multiply event
    // coordinates by pixelWidth / width to get output pixels.
    int pixelWidth() const;
    int pixelHeight() const;
    bool focused() const { return focused_; }
    bool minimized() const { return minimized_; }
    // True while the game should be paused because it is not in front.
    bool inBackground() const { return !focused_ || minimized_; }

    // Interprets one event; anything that is not about this window answers None.
    WindowEvent HandleEvent(const SDL_Event& event);

private:
    SDL_Window* window_ = nullptr;
    std::string error_;
    bool fullscreen_ = false;
    int windowedW_ = 0, windowedH_ = 0;  // the size to come back to from full screen
    bool focused_ = true;
    bool minimized_ = false;
    bool ownsVideo_ = false;
};

}  // namespace ember
