#pragma once
// Application services the game asks for: quitting, opening a web page, the
// version, whether the cloud can be reached, the local date, the store's review
// prompt and full screen. The window layer registers what only it can do.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ember {

class CloudStore;

class App {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    using UrlLauncher = std::function<bool(const std::string&)>;

    App();
    // The instance the game and the window layer share.
    static App& Instance();

    // The main loop ends after the frame in which Quit was asked for.
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void ClearQuit() { quitRequested_ = false; }

    // Opens an http:// or https:// address in the browser. Anything else (other
    // schemes, spaces, control characters, no host) is refused with a warning.
    bool OpenURL(std::string_view url);
    static bool IsOpenableUrl(std::string_view url);
    // Replaces the browser launch (tests; a platform with its own browser call).
    void SetUrlLauncher(UrlLauncher launcher);

    // The build's version, e.g. "0.1.0".
    static std::string_view Version();

    // The network counts as reachable when the cloud store can be reached: the
    // game's only use of the network is the cloud copy. Without a cloud store it
    // is unreachable. An override pins the answer (tests, offline demos).
    bool IsNetworkReachable() const;
    void SetCloudStore(const CloudStore* store) { cloud_ = store; }
    void SetNetworkReachableOverride(std::optional<bool> reachable) { reachableOverride_ = reachable; }

    // Today's date in the device's time zone as "yyyyMMdd".
    std::string LocalDate() const;
    void SetClock(Clock clock);

    // Desktop builds have no store review prompt; logs once.
    void RequestReview();

    // Full screen is the window's; the window layer registers how to read and set it.
    void SetFullScreenHandlers(std::function<bool()> isFullScreen, std::function<void(bool)> setFullScreen);
    bool IsFullScreen() const;
    void SetFullScreen(bool on);
    void ToggleFullScreen();

private:
    bool quitRequested_ = false;
    UrlLauncher launcher_;
    const CloudStore* cloud_ = nullptr;
    std::optional<bool> reachableOverride_;
    Clock clock_;
    std::function<bool()> isFullScreen_;
    std::function<void(bool)> setFullScreen_;
};

}  // namespace ember
