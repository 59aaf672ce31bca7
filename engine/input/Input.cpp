/*
 * Turns the event list of each frame into state that game code can poll. Apply first drops the
 * previous frame's edges and finished touches, then plays the events in order through Press,
 * Release and TouchEvent. A key or button is one byte of flags, where held lasts across frames and
 * down and up last until the next Apply. Touches and pads live in small vectors searched by id,
 * and the mouse can feed the touch path under a finger id of its own. Name lookups go through
 * SDL's tables, and Dump writes the current state as JSON.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace ember {

namespace {
const char* PhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    return "?";
}

// SDL wants terminated strings; names are short, so copy onto the stack.
template <class F>
int WithCString(std::string_view name, F&& f) {
    // Zero-filled, so a name of up to 63 characters stays terminated. An empty or longer name
    // gives -1, the same as an unknown one.
    std::array<char, 64> buffer{};
    if (name.empty() || name.size() >= buffer.size()) return -1;
    std::memcpy(buffer.data(), name.data(), name.size());
    return f(buffer.data());
}
}  // namespace

// The header spells these counts as plain numbers and sizes its arrays by them, while the events
// carry SDL's codes as indices. An SDL with other counts stops the build here.
static_assert(Input::kKeyCount == SDL_NUM_SCANCODES);
static_assert(Input::kPadButtonCount == SDL_CONTROLLER_BUTTON_MAX);
static_assert(Input::kPadAxisCount == SDL_CONTROLLER_AXIS_MAX);

Input::Input() {
    touches_.reserve(16);
    pads_.reserve(8);
    // A frame's input is copied for the dumps; room for a busy frame up front.
    lastFrame_.events.reserve(64);
    lastFrame_.teleports.reserve(8);
}

// The -1 for an unknown name fails the range check in GetKey and its siblings, so such a key
// simply reads as not pressed.
int Input::KeyFromName(std::string_view name) {
    return WithCString(name, [](const char* s) {
        SDL_Scancode sc = SDL_GetScancodeFromName(s);
        return sc == SDL_SCANCODE_UNKNOWN ? -1 : int(sc);
    });
}

int Input::PadButtonFromName(std::string_view name) {
    return WithCString(name, [](const char* s) {
        SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(s);
        return b == SDL_CONTROLLER_BUTTON_INVALID ? -1 : int(b);
    });
}

const char* Input::KeyName(int scancode) {
    return InRange(scancode) ? SDL_GetScancodeName(SDL_Scancode(scancode)) : "";
}

const char* Input::PadButtonName(int button) {
    const char* s = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(button));
    return s ? s : "";
}

// A repeated down of something already held changes nothing, so key repeat raises no second down
// edge.
void Input::Press(uint8_t& state) {
    if (!(state & kHeld)) state |= kHeld | kDown;
}

// The down flag is kept: a tap within one frame goes from 3 (held and down) to 6 (down and up), so
// both edges are seen though nothing is held. A release of something not held raises no edge.
void Input::Release(uint8_t& state) {
    if (state & kHeld) state = uint8_t((state & ~kHeld) | kUp);
}

// Adds a pad for an unknown id, so button and axis events count even without a PadAdded before
// them. The reference holds only until pads_ next grows or loses an entry.
Input::Pad& Input::PadById(int64_t id) {
    for (Pad& p : pads_)
        if (p.id == id) return p;
    pads_.push_back(Pad{});
    pads_.back().id = id;
    return pads_.back();
}

Touch* Input::FindTouch(int64_t fingerId) {
    for (Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// Deltas add up over the frame: moves from x 10 to 13 to 20 leave a delta of 10. Began outlasts
// later moves in the same frame, so the start of a touch isn't hidden by them.
void Input::TouchEvent(InputEventType type, int64_t fingerId, Vec2 position) {
    Touch* t = FindTouch(fingerId);
    switch (type) {
        case InputEventType::TouchDown:
            if (t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled) {
                // A repeated down is a move of the same finger.
                t->deltaPosition += position - t->position;
                t->position = position;
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                return;
            }
            // The finger lifted and came down again within this frame. Its entry starts afresh
            // instead of gaining a twin, which keeps finger ids unique for FindTouch.
            if (t) {
                *t = Touch{fingerId, position, {}, TouchPhase::Began};
            } else {
                touches_.push_back(Touch{fingerId, position, {}, TouchPhase::Began});
            }
            anyTouchBegan_ = true;
            return;
        case InputEventType::TouchMove:
            // Moves without a live touch are dropped, so they can't start one.
            if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return;
            t->deltaPosition += position - t->position;
            t->position = position;
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            return;
        case InputEventType::TouchUp:
        case InputEventType::TouchCancel:
            // The touch stays listed with its final phase, so game code can see it end; the next
            // Apply removes it.
            if (!t) return;
            t->deltaPosition += position - t->position;
            t->position = position;
            t->phase = type == InputEventType::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
            return;
        default:
            return;
    }
}

void Input::Apply(const InputFrame& frame) {
    // Copied into the kept vectors, so a steady frame allocates nothing.
    lastFrame_.events.assign(frame.events.begin(), frame.events.end());
    lastFrame_.teleports.assign(frame.teleports.begin(), frame.teleports.end());
    lastFrame_.dt = frame.dt;
    lastFrame_.reseed = frame.reseed;
    lastFrame_.seed = frame.seed;
    // Only the held flag crosses into the new frame: 3 becomes 1, and 6 becomes 0. This must come
    // before the events, or it would wipe the edges they raise.
    for (auto& k : keys_) k &= kHeld;
    for (auto& b : mouseButtons_) b &= kHeld;
    for (Pad& p : pads_)
        for (auto& b : p.buttons) b &= kHeld;
    anyKeyDown_ = anyPadButtonDown_ = anyTouchBegan_ = false;
    // A touch that ended last frame is gone; the others stand still until moved.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.pressedThisFrame = false;
        t.deltaPosition = {};
    }

    for (const InputEvent& e : frame.events) {
        switch (e.type) {
            case InputEventType::KeyDown:
                if (InRange(e.code)) {
                    // Tested before Press, which sets the held flag itself; afterwards a repeat
                    // would look like a new press.
                    if (!(keys_[e.code] & kHeld)) anyKeyDown_ = true;
                    Press(keys_[e.code]);
                }
                break;
            case InputEventType::KeyUp:
                if (InRange(e.code)) Release(keys_[e.code]);
                break;
            case InputEventType::MouseMove:
            case InputEventType::MouseDown:
            case InputEventType::MouseUp: {
                mousePresent_ = true;
                // The position follows any mouse event, even one whose button is out of range and
                // otherwise ignored.
                mouse_ = {e.x, e.y};
                bool primary = e.code == 1;
                if (e.type == InputEventType::MouseDown && MouseInRange(e.code)) {
                    if (!(mouseButtons_[e.code] & kHeld)) anyKeyDown_ = true;
                    Press(mouseButtons_[e.code]);
                    if (primary) mousePress_ = mouse_;
                    if (primary && mouseAsTouch_)
                        TouchEvent(InputEventType::TouchDown, kMouseFingerId, mouse_);
                } else if (e.type == InputEventType::MouseUp && MouseInRange(e.code)) {
                    Release(mouseButtons_[e.code]);
                    if (primary && mouseAsTouch_) TouchEvent(InputEventType::TouchUp, kMouseFingerId, mouse_);
                } else if (e.type == InputEventType::MouseMove && mouseAsTouch_ &&
                           (mouseButtons_[1] & kHeld)) {
                    // Moves carry no button of their own here, so the held state of button 1
                    // decides whether this is a drag.
                    TouchEvent(InputEventType::TouchMove, kMouseFingerId, mouse_);
                }
                break;
            }
            case InputEventType::TouchDown:
            case InputEventType::TouchMove:
            case InputEventType::TouchUp:
            case InputEventType::TouchCancel:
                TouchEvent(e.type, e.id, {e.x, e.y});
                break;
            case InputEventType::PadButtonDown:
                // The code is checked before PadById, so an event with a bad code doesn't add a
                // pad.
                if (e.code >= 0 && e.code < kPadButtonCount) {
                    uint8_t& b = PadById(e.id).buttons[e.code];
                    if (!(b & kHeld)) anyPadButtonDown_ = true;
                    Press(b);
                }
                break;
            case InputEventType::PadButtonUp:
                if (e.code >= 0 && e.code < kPadButtonCount) Release(PadById(e.id).buttons[e.code]);
                break;
            case InputEventType::PadAxis:
                if (e.code >= 0 && e.code < kPadAxisCount)
                    PadById(e.id).axes[e.code] = mathf::Clamp(e.value, -1.0f, 1.0f);
                break;
            case InputEventType::PadAdded:
                // Called for its effect of adding the pad; one already known keeps its state.
                PadById(e.id);
                break;
            case InputEventType::PadRemoved:
                // Buttons held on this pad vanish without an up edge. Pads behind it move down one
                // place, so a pad index is a position in the list, not a lasting identity.
                std::erase_if(pads_, [&](const Pad& p) { return p.id == e.id; });
                break;
            case InputEventType::Resize:
                break;  // the application resizes the output
        }
    }
}

// Raises up edges for what was held, and these last until the next Apply. Sticks and triggers go
// to 0 at once, since no later axis event may come to centre them. A touch that already ended
// keeps that phase rather than turning into a canceled one.
void Input::ReleaseAll() {
    for (auto& k : keys_) Release(k);
    for (auto& b : mouseButtons_) Release(b);
    for (Pad& p : pads_) {
        for (auto& b : p.buttons) Release(b);
        p.axes.fill(0);
    }
    for (Touch& t : touches_)
        if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
}

bool Input::GetButton(int button) const {
    if (button < 0 || button >= kPadButtonCount) return false;
    return std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.buttons[button] & kHeld; });
}

bool Input::GetButtonDown(int button) const {
    if (button < 0 || button >= kPadButtonCount) return false;
    return std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.buttons[button] & kDown; });
}

// Edges are kept per pad, so this can be true while GetButton is true as well: one pad let go and
// another still holds the button.
bool Input::GetButtonUp(int button) const {
    if (button < 0 || button >= kPadButtonCount) return false;
    return std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.buttons[button] & kUp; });
}

bool Input::GetPadButton(int padIndex, int button) const {
    if (padIndex < 0 || padIndex >= padCount() || button < 0 || button >= kPadButtonCount) return false;
    return pads_[padIndex].buttons[button] & kHeld;
}

float Input::GetPadAxis(int padIndex, int axis) const {
    if (padIndex < 0 || padIndex >= padCount() || axis < 0 || axis >= kPadAxisCount) return 0;
    return pads_[padIndex].axes[axis];
}

Vec2 Input::leftStick() const {
    for (const Pad& p : pads_) {
        // SDL's y grows downwards, so it is negated to make up positive.
        Vec2 v{p.axes[SDL_CONTROLLER_AXIS_LEFTX], -p.axes[SDL_CONTROLLER_AXIS_LEFTY]};
        float length = v.Length();
        if (length <= deadZone_ || length <= 0) continue;
        // With a dead zone of 0.2, a push of 0.6 gives 0.4 / 0.8 = 0.5. The cap matters on
        // diagonals, where (1, 1) has a length of about 1.41. Scaling by length rather than by
        // axis keeps the direction.
        float scaled = std::min(1.0f, (length - deadZone_) / (1.0f - deadZone_));
        return v * (scaled / length);
    }
    return {};
}

// Lists what is held, not the edges, so a tap within one frame doesn't appear under keys. Buttons
// of all pads are merged into one list. Just the "input" entry of out is replaced.
void Input::Dump(nlohmann::json& out) const {
    nlohmann::json in = nlohmann::json::object();
    nlohmann::json keys = nlohmann::json::array();
    for (int i = 0; i < kKeyCount; ++i)
        if (keys_[i] & kHeld) keys.push_back(KeyName(i));
    in["keys"] = keys;
    in["mouse"] = {
        {"present", mousePresent_}, {"x", mouse_.x}, {"y", mouse_.y}, {"primary", GetMouseButton(1)}};
    nlohmann::json touches = nlohmann::json::array();
    for (const Touch& t : touches_)
        touches.push_back(
            {{"id", t.fingerId}, {"x", t.position.x}, {"y", t.position.y}, {"phase", PhaseName(t.phase)}});
    in["touches"] = touches;
    in["pads"] = padCount();
    nlohmann::json buttons = nlohmann::json::array();
    for (int b = 0; b < kPadButtonCount; ++b)
        if (GetButton(b)) buttons.push_back(PadButtonName(b));
    in["padButtons"] = buttons;
    Vec2 stick = leftStick();
    // Two plain numbers make a JSON array, while the name and value pairs used for the mouse make
    // an object.
    in["leftStick"] = {stick.x, stick.y};
    out["input"] = in;
}

}  // namespace ember
