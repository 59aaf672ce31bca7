#include "app/EventFeed.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstdio>

#include "app/Application.h"
#include "engine/core/ErrorText.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace emberstep_app {

using Kind = ScenarioCommand::Kind;

namespace {
// The finger device every fed touch comes from; SDL only passes the number on.
constexpr SDL_TouchID kFeedTouchDevice = 1;

// The fraction of `side` that SDL's finger events carry, picked so that the input
// source's `fraction * side` comes back on `pixels`: exactly where a float can, and
// otherwise as near as the neighbouring fractions get (a hundred-thousandth of a pixel).
float Fraction(float pixels, int side) {
    const float w = float(std::max(1, side));
    float f = pixels / w;
    for (int i = 0; i < 4; ++i) f = std::nextafter(f, -2.0f);
    float best = f;
    for (int i = 0; i < 9; ++i, f = std::nextafter(f, 2.0f))
        if (std::fabs(f * w - pixels) < std::fabs(best * w - pixels)) best = f;
    return best;
}
}  // namespace

EventFeed::EventFeed(Application& app, std::string path) : app_(app), path_(std::move(path)) {}

EventFeed::~EventFeed() {
    if (file_) std::fclose(file_);
    if (!pad_) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(pad_);
    SDL_JoystickClose(pad_);
    // Device indices move as devices come and go; ours is found by its instance.
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
        if (SDL_JoystickIsVirtual(i) && SDL_JoystickGetDeviceInstanceID(i) == id)
            SDL_JoystickDetachVirtual(i);
}

bool EventFeed::Open(std::string& error) {
    file_ = std::fopen(path_.c_str(), "rb");
    struct stat st {};
    if (!file_ || fstat(fileno(file_), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "cannot read the input feed " + ember::Quoted(path_) + " (a regular file is needed)";
        badInput_ = true;
        return false;
    }
    if (!ReadMore(error)) {
        badInput_ = true;
        return false;
    }
    // A controller is announced to the game the frame it is plugged in, and its
    // presses reach the game only once the game has opened it.
    for (const ScenarioCommand& c : queue_)
        if (c.kind == Kind::Pad || c.kind == Kind::PadDown || c.kind == Kind::PadUp) return PlugPad(error);
    return true;
}

bool EventFeed::ReadMore(std::string& error) {
    char buffer[8192];
    std::string fresh;
    for (;;) {
        size_t n = std::fread(buffer, 1, sizeof buffer, file_);
        if (n == 0) break;
        bytes_ += n;
        if (bytes_ > kMaxBytes) {
            error = path_ + ": the input feed is longer than " + std::to_string(kMaxBytes) + " bytes";
            return false;
        }
        fresh.append(buffer, n);
    }
    // The end of the file now is not the end of the feed: a writer may add to it.
    std::clearerr(file_);
    if (fresh.empty()) return true;
    partial_ += fresh;
    std::string complete;
    if (size_t last = partial_.rfind('\n'); last != std::string::npos) {
        complete = partial_.substr(0, last + 1);
        partial_.erase(0, last + 1);
    }
    if (!complete.empty() && !Queue(complete, error)) return false;
    // What follows the last line end is a line still being written, unless it never ends.
    if (partial_.size() > kMaxLineBytes) {
        error = path_ + ":" + std::to_string(lines_ + 1) + ": a line longer than " +
                std::to_string(kMaxLineBytes) + " bytes";
        return false;
    }
    return true;
}

bool EventFeed::Queue(std::string_view text, std::string& error) {
    Scenario s;
    std::string why;
    if (!ParseScenario(text, path_, s, why)) {
        // The parser counts lines from this piece; the message names the file's line.
        const std::string prefix = path_ + ":";
        int line = 0;
        const char* begin = why.data() + prefix.size();
        auto [end, ec] = std::from_chars(begin, why.data() + why.size(), line);
        error = why.starts_with(prefix) && ec == std::errc()
                    ? prefix + std::to_string(lines_ + line) +
                          std::string(end, static_cast<const char*>(why.data() + why.size()))
                    : why;
        return false;
    }
    for (ScenarioCommand& c : s.commands) {
        c.line += lines_;
        if (c.kind == Kind::Seed || c.kind == Kind::Move) {
            error = s.Where(c.line, "a feed gives input only (no seed or move)");
            return false;
        }
        queue_.push_back(std::move(c));
    }
    for (char ch : text) lines_ += ch == '\n';
    return true;
}

bool EventFeed::PlugPad(std::string& error) {
    if (pad_) return true;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // Every button and axis is there, in the game controller's own order.
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.name = "Emberstep input feed";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    if (device < 0 || !(pad_ = SDL_JoystickOpen(device))) {
        error = std::string("cannot plug in the feed's virtual controller: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool EventFeed::PadReady() {
    return pad_ && SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(pad_)) != nullptr;
}

void EventFeed::PushKey(int scancode, bool down) {
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = app_.window() ? SDL_GetWindowID(app_.window()->native()) : 0;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = SDL_Scancode(scancode);
    e.key.keysym.sym = SDL_GetKeyFromScancode(SDL_Scancode(scancode));
    SDL_PushEvent(&e);
}

void EventFeed::PushMouse(float x, float y, int down) {
    // Script points are drawn pixels; SDL's mouse speaks window units.
    const ember::Window* w = app_.window();
    const float sx = w ? float(w->width()) / float(std::max(1, app_.renderer().device().width())) : 1.0f;
    const float sy = w ? float(w->height()) / float(std::max(1, app_.renderer().device().height())) : 1.0f;
    SDL_Event e;
    SDL_zero(e);
    const Uint32 window = w ? SDL_GetWindowID(w->native()) : 0;
    if (down < 0) {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = window;
        e.motion.x = int(std::lround(x * sx));
        e.motion.y = int(std::lround(y * sy));
    } else {
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = window;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = int(std::lround(x * sx));
        e.button.y = int(std::lround(y * sy));
    }
    SDL_PushEvent(&e);
}

void EventFeed::PushFinger(Uint32 type, int64_t id, float x, float y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.tfinger.touchId = kFeedTouchDevice;
    e.tfinger.fingerId = SDL_FingerID(id);
    e.tfinger.x = Fraction(x, app_.renderer().device().width());
    e.tfinger.y = Fraction(y, app_.renderer().device().height());
    e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
    e.tfinger.windowID = app_.window() ? SDL_GetWindowID(app_.window()->native()) : 0;
    SDL_PushEvent(&e);
}

void EventFeed::SetPadButton(int button, bool down) {
    SDL_JoystickSetVirtualButton(pad_, button, down ? SDL_PRESSED : SDL_RELEASED);
    // SDL turns the change into events now, so a release and a press of one button
    // in a frame arrive as both, in order, as a scripted frame holds them.
    SDL_JoystickUpdate();
}

bool EventFeed::Play(const ScenarioCommand& c, std::string& error) {
    switch (c.kind) {
        case Kind::Wait: {
            long n = WaitFrames(c, app_.frameTime());
            if (n <= 0) return false;
            framesLeft_ = n - 1;
            return true;
        }
        case Kind::KeyDown:
        case Kind::KeyUp:
            PushKey(c.code, c.kind == Kind::KeyDown);
            return false;
        case Kind::Press: {
            PushKey(c.code, true);
            ScenarioCommand up = c;
            up.kind = Kind::KeyUp;
            Owe(up);
            return true;
        }
        case Kind::TouchDown:
        case Kind::TouchMove:
        case Kind::TouchUp: {
            ember::Vec2 at{c.x, c.y};
            std::string why;
            if (!c.text.empty() && !app_.FindClickPoint(c.text, at, why)) {
                error = path_ + ":" + std::to_string(c.line) + ": " + why;
                return false;
            }
            PushFinger(c.kind == Kind::TouchDown   ? SDL_FINGERDOWN
                       : c.kind == Kind::TouchMove ? SDL_FINGERMOTION
                                                   : SDL_FINGERUP,
                       c.id, at.x, at.y);
            return false;
        }
        case Kind::MouseDown:
        case Kind::MouseUp:
            PushMouse(c.x, c.y, -1);
            PushMouse(c.x, c.y, c.kind == Kind::MouseDown);
            return false;
        case Kind::Click: {
            ember::Vec2 centre;
            std::string why;
            if (!app_.FindClickPoint(c.text, centre, why)) {
                error = path_ + ":" + std::to_string(c.line) + ": " + why;
                return false;
            }
            PushMouse(centre.x, centre.y, -1);
            PushMouse(centre.x, centre.y, 1);
            ScenarioCommand up = c;
            up.kind = Kind::MouseUp;
            up.x = centre.x;
            up.y = centre.y;
            Owe(up);
            return true;
        }
        case Kind::Pad:
        case Kind::PadDown:
        case Kind::PadUp: {
            SetPadButton(c.code, c.kind != Kind::PadUp);
            if (c.kind != Kind::Pad) return false;
            ScenarioCommand up = c;
            up.kind = Kind::PadUp;
            Owe(up);
            return true;
        }
        case Kind::Dump: {
            std::string line = app_.DumpLine();
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fflush(stdout);
            return false;
        }
        case Kind::Screenshot: {
            std::string why;
            if (!app_.Screenshot(c.text, why)) error = path_ + ":" + std::to_string(c.line) + ": " + why;
            return false;
        }
        case Kind::Quit: {
            // What closing the window does.
            SDL_Event e;
            SDL_zero(e);
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
            return false;
        }
        case Kind::Seed:
        case Kind::Move:
            break;
    }
    return false;
}

bool EventFeed::BeforeFrame(std::string& error) {
    // Releases owed by the last frame's press come first, as they do in a script.
    while (!owed_.empty()) {
        const ScenarioCommand up = owed_.front();
        owed_.pop_front();
        if (up.kind == Kind::MouseUp)
            PushMouse(up.x, up.y, 0);
        else if (up.kind == Kind::PadUp)
            SetPadButton(up.code, false);
        else
            PushKey(up.code, false);
    }
    if (framesLeft_ > 0) {
        --framesLeft_;
        return true;
    }
    for (;;) {
        if (!busy_) {
            if (queue_.empty() && !ReadMore(error)) return false;
            // Nothing more yet: the frame runs on what the window itself gives.
            if (queue_.empty()) return true;
            current_ = std::move(queue_.front());
            queue_.pop_front();
            repeatsLeft_ = current_.repeat;
            busy_ = true;
        }
        const bool isPad =
            current_.kind == Kind::Pad || current_.kind == Kind::PadDown || current_.kind == Kind::PadUp;
        if (isPad) {
            if (!PlugPad(error)) return false;
            // Plugged in only now: the game opens it on this frame, and presses it then.
            if (!PadReady()) return true;
        }
        if (--repeatsLeft_ <= 0) busy_ = false;
        const bool tookFrame = Play(current_, error);
        if (!error.empty()) return false;
        if (tookFrame) return true;
    }
}

}  // namespace emberstep_app
