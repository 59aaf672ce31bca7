/*
 * Answers the game's application requests through replaceable hooks: a URL launcher, a clock, a
 * cloud store pointer and a pair of full-screen functions. The launcher and clock start with
 * working defaults and return to them when set to an empty function, while the full-screen pair
 * stays empty until registered. No method locks, so the setters must not run alongside the calls
 * that use them.
 */
#include "engine/services/App.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/services/CloudStore.h"
#include "engine/services/Platform.h"

namespace ember {
namespace {

// Only `text` is lowered, and only A to Z, so `prefix` must already be lowercase.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

App::App() : launcher_(platform::LaunchUrl), clock_([] { return std::chrono::system_clock::now(); }) {}

App& App::Instance() {
    static App instance;
    return instance;
}

bool App::IsOpenableUrl(std::string_view url) {
    std::size_t hostStart = 0;
    if (StartsWithNoCase(url, "https://"))
        hostStart = 8;
    else if (StartsWithNoCase(url, "http://"))
        hostStart = 7;
    else
        return false;
    if (url.size() > 2048) return false;
    for (const char c : url) {
        // As a signed char, a UTF-8 byte such as 0xC3 would be negative and count as a control
        // character; unsigned, it passes.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    const std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    const std::string_view host =
        url.substr(hostStart, hostEnd == std::string_view::npos ? url.npos : hostEnd - hostStart);
    return !host.empty() && host.front() != ':' && host.front() != '@';
}

bool App::OpenURL(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("app: refused to open \"" + std::string(url) + "\" (only http and https addresses)");
        return false;
    }
    if (!launcher_ || !launcher_(std::string(url))) {
        Log::Warning("app: could not open " + std::string(url));
        return false;
    }
    return true;
}

void App::SetUrlLauncher(UrlLauncher launcher) {
    launcher_ = launcher ? std::move(launcher) : platform::LaunchUrl;
}

std::string_view App::Version() {
#ifdef EMBERSTEP_VERSION
    return EMBERSTEP_VERSION;
#else
    return "0.0.0";
#endif
}

bool App::IsNetworkReachable() const {
    // The optional tells a pinned false from no override, so false wins even with a reachable
    // store.
    if (reachableOverride_) return *reachableOverride_;
    return cloud_ && cloud_->IsReachable();
}

std::string App::LocalDate() const {
    const std::time_t moment = std::chrono::system_clock::to_time_t(clock_());
    platform::CalendarDate date;
    if (!platform::ToLocalDate(moment, date)) return {};
    char text[16];
    // Zero padding keeps the width fixed: month 3, day 5 ends in 0305, so the strings sort in date
    // order.
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
    return text;
}

void App::SetClock(Clock clock) {
    clock_ = clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); });
}

void App::RequestReview() {
    Log::WarningOnce("App/review", "app: this platform has no review prompt");
}

void App::SetFullScreenHandlers(std::function<bool()> isFullScreen, std::function<void(bool)> setFullScreen) {
    isFullScreen_ = std::move(isFullScreen);
    setFullScreen_ = std::move(setFullScreen);
}

bool App::IsFullScreen() const {
    return isFullScreen_ && isFullScreen_();
}

void App::SetFullScreen(bool on) {
    if (!setFullScreen_) {
        Log::WarningOnce("App/fullscreen", "app: no window to switch to full screen");
        return;
    }
    setFullScreen_(on);
}

void App::ToggleFullScreen() {
    // Without handlers the state reads as false, so this becomes SetFullScreen(true), which only
    // warns.
    SetFullScreen(!IsFullScreen());
}

}  // namespace ember
