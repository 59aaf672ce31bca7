#pragma once
// The input state game code reads (scene.GetSystem<Input>()): keyboard, mouse,
// touches and game controllers. It changes only in Apply, once per frame before
// the scene's frame, from an InputFrame; "down" and "up" mean "this frame".
//
// Keys are SDL scancodes or the names SDL_GetScancodeFromName knows ("Space",
// "Escape", "A", "Left", "Return"); controller buttons are the names of
// SDL_GameControllerGetButtonFromString ("a", "start", "dpleft", "leftshoulder").
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/input/InputFrame.h"

namespace ember {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int64_t fingerId = 0;
    Vec2 position;       // window pixels, y down
    Vec2 deltaPosition;  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
    // Put down since the last frame, even if it has already lifted (phase Ended).
    bool pressedThisFrame = true;
};

class Input : public SceneSystem {
public:
    static constexpr int kKeyCount = 512;       // SDL_NUM_SCANCODES
    static constexpr int kPadButtonCount = 21;  // SDL_CONTROLLER_BUTTON_MAX
    static constexpr int kPadAxisCount = 6;     // SDL_CONTROLLER_AXIS_MAX
    static constexpr int kMouseButtons = 5;
    // Finger id used for the mouse when it stands in for a touch.
    static constexpr int64_t kMouseFingerId = -1;

    Input();

    // Starts a new input frame: clears this-frame edges, ages touches, applies the events.
    void Apply(const InputFrame& frame);
    // Lets go of everything held (keys, buttons, touches), as after losing focus.
    void ReleaseAll();
    // The events the last Apply brought, as given: what a recording of the game's
    // own (a run kept to be replayed) stores for this frame.
    const InputFrame& lastFrame() const { return lastFrame_; }

    // --- keyboard ---
    bool GetKey(int scancode) const { return InRange(scancode) && keys_[scancode] & kHeld; }
    bool GetKeyDown(int scancode) const { return InRange(scancode) && keys_[scancode] & kDown; }
    bool GetKeyUp(int scancode) const { return InRange(scancode) && keys_[scancode] & kUp; }
    bool GetKey(std::string_view name) const { return GetKey(KeyFromName(name)); }
    bool GetKeyDown(std::string_view name) const { return GetKeyDown(KeyFromName(name)); }
    bool GetKeyUp(std::string_view name) const { return GetKeyUp(KeyFromName(name)); }
    // A key or mouse button went down this frame.
    bool anyKeyDown() const { return anyKeyDown_; }
    // A controller button went down this frame.
    bool anyPadButtonDown() const { return anyPadButtonDown_; }
    // Any key, mouse button, controller button or new touch this frame.
    bool anyInputDown() const { return anyKeyDown_ || anyPadButtonDown_ || anyTouchBegan_; }

    // --- mouse ---
    Vec2 mousePosition() const { return mouse_; }
    // Where the primary button last went down: a click that is pressed and released
    // within one frame is still a press there, though the button is no longer held.
    Vec2 mousePressPosition() const { return mousePress_; }
    bool mousePresent() const { return mousePresent_; }
    bool GetMouseButton(int button = 1) const {
        return MouseInRange(button) && mouseButtons_[button] & kHeld;
    }
    bool GetMouseButtonDown(int button = 1) const {
        return MouseInRange(button) && mouseButtons_[button] & kDown;
    }
    bool GetMouseButtonUp(int button = 1) const {
        return MouseInRange(button) && mouseButtons_[button] & kUp;
    }
    // Off by default: the primary mouse button also reports a touch (finger kMouseFingerId).
    void SetMouseAsTouch(bool on) { mouseAsTouch_ = on; }
    bool mouseAsTouch() const { return mouseAsTouch_; }

    // --- touches ---
    int touchCount() const { return int(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(index); }

    // --- game controllers (any connected pad unless an index is given) ---
    int padCount() const { return int(pads_.size()); }
    bool GetButton(int button) const;
    bool GetButtonDown(int button) const;
    bool GetButtonUp(int button) const;
    bool GetButton(std::string_view name) const { return GetButton(PadButtonFromName(name)); }
    bool GetButtonDown(std::string_view name) const { return GetButtonDown(PadButtonFromName(name)); }
    bool GetButtonUp(std::string_view name) const { return GetButtonUp(PadButtonFromName(name)); }
    bool GetPadButton(int padIndex, int button) const;
    // Raw axis of one pad, -1..1, SDL's orientation (y down).
    float GetPadAxis(int padIndex, int axis) const;
    // The left stick of the first pad that is pushed past the dead zone, x right and
    // y up, rescaled so the edge of the dead zone is 0 and full tilt is 1.
    Vec2 leftStick() const;
    void SetDeadZone(float radius) { deadZone_ = radius; }
    float deadZone() const { return deadZone_; }

    // Name lookups; -1 when the name is unknown. Pure table look-ups: no SDL
    // subsystem needs to be running.
    static int KeyFromName(std::string_view name);
    static int PadButtonFromName(std::string_view name);
    static const char* KeyName(int scancode);
    static const char* PadButtonName(int button);

    void Dump(nlohmann::json& out) const override;

private:
    static constexpr uint8_t kHeld = 1, kDown = 2, kUp = 4;
    struct Pad {
        int64_t id = 0;
        std::array<uint8_t, kPadButtonCount> buttons{};
        std::array<float, kPadAxisCount> axes{};
    };
    static bool InRange(int sc) { return sc >= 0 && sc < kKeyCount; }
    static bool MouseInRange(int b) { return b >= 1 && b < kMouseButtons + 1; }
    static void Press(uint8_t& state);
    static void Release(uint8_t& state);
    Pad& PadById(int64_t id);
    Touch* FindTouch(int64_t fingerId);
    void TouchEvent(InputEventType type, int64_t fingerId, Vec2 position);

    std::array<uint8_t, kKeyCount> keys_{};
    std::array<uint8_t, kMouseButtons + 1> mouseButtons_{};
    Vec2 mouse_{};
    Vec2 mousePress_{};
    bool mousePresent_ = false;
    bool mouseAsTouch_ = false;
    bool anyKeyDown_ = false;
    bool anyPadButtonDown_ = false;
    bool anyTouchBegan_ = false;
    std::vector<Touch> touches_;
    std::vector<Pad> pads_;
    float deadZone_ = 0.2f;
    InputFrame lastFrame_;
};

}  // namespace ember
