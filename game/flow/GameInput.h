#pragma once
// The hero's controls: the on-screen pads ("Left", "Right" on the movement pad,
// "Jump", "Attack", "Special", "Fly" on the action pad, halves swapped for
// left-handed play), up to two pointers (touches, or the mouse), the A / D keys,
// the desktop keys and the gamepad, all turned into calls on the hero with the
// same press edges, and the short jump and attack buffers.
//
// It lives on the controller's object and is polled by the controller's frame
// loop at its first step: MobileInput while input is allowed, then the buffers,
// then the pause key.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "game/flow/ControlBindings.h"

namespace ember {
class Canvas;
class GameObject;
class SettingsStore;
class UIImage;
}  // namespace ember

namespace emberstep {

class GameManager;
class Player;

class GameInput : public ember::Component {
public:
    static constexpr float kJumpBuffer = 0.175f;   // seconds a jump press waits for a jump
    static constexpr float kAttackBuffer = 0.25f;  // seconds an attack press keeps retrying
    static constexpr std::string_view kNone = "None";
    static constexpr ember::Vec2 kOffPad{-100, -100};
    // A stick pushed this far (after the dead zone) walks.
    static constexpr float kStickWalk = 0.3f;

    // The actions a press can start, one bit each in the held masks.
    enum Action : uint8_t { kJump = 1, kAttack = 2, kSpecial = 4, kFly = 8 };

    // The default desktop keys (SDL key names) and controller buttons of each
    // control, in the order the key display lists them. Empty names are unused
    // slots. What the game reads is `bindings`, which starts from these.
    struct KeyBinding {
        std::string_view control;
        std::array<std::string_view, 3> keys;
        std::array<std::string_view, 3> buttons;
    };
    static constexpr std::array<KeyBinding, 7> kBindings{{
        {"Left", {"Left", "A", ""}, {"dpleft", "", ""}},
        {"Right", {"Right", "D", ""}, {"dpright", "", ""}},
        {"Jump", {"Space", "W", "Up"}, {"a", "", ""}},
        {"Attack", {"J", "K", ""}, {"x", "", ""}},
        {"Special", {"L", "", ""}, {"y", "", ""}},
        {"Fly", {"I", "Left Shift", "Right Shift"}, {"b", "leftshoulder", "rightshoulder"}},
        {"Pause", {"Escape", "", ""}, {"start", "", ""}},
    }};
    // The live table, read from the settings with the options (LoadControls).
    ControlBindings bindings;

    // [0] = the button under the pointer in the previous frame, [1] = in this one.
    // Two empty entries each once SetPad has made them.
    std::array<std::string_view, 2> MoveInputs{};
    std::array<std::string_view, 2> ActionInputs{};
    bool inputsMade = false;
    ember::Touch LeftTouch{};
    ember::Touch RightTouch{};
    ember::Vec2 LeftTouchEventData = kOffPad;
    ember::Vec2 RightTouchEventData = kOffPad;
    float ScreenHorizontalCenter = 0;
    ember::Canvas* Raycaster = nullptr;
    ember::GameObject* RightPad = nullptr;
    ember::GameObject* LeftPad = nullptr;
    ember::GameObject* PadUI = nullptr;
    // Both layouts sit in this group, shown from the first touch on: a keyboard,
    // mouse or controller player never has the pads over the playfield.
    ember::GameObject* TouchPads = nullptr;
    bool touchSeen = false;
    // The hand the player last used, keys or a controller: what names the controls
    // on screen follows it, so a pad player reads buttons rather than keys.
    ControlBindings::Device shownDevice = ControlBindings::Device::Keys;
    int32_t currentHand = 0;  // GameManager::RightHanded or LeftHanded

    // The pause screen's hooks: is it open, open it, close it. Unset hooks do nothing.
    std::function<bool()> pauseShown;
    std::function<void()> onPause;
    std::function<void()> onResume;

    // The controller's input layer, made (with its pad canvas) on first use.
    static GameInput& Of(GameManager& gm);
    // The whole first step of the frame loop, for callers that do not split it.
    static void Poll(GameManager& gm);
    // Follows which hand the player uses (see shownDevice), in menus and in runs.
    void WatchHand();

    void Awake() override;
    bool WantsUpdate() const override { return false; }
    // Losing the window's focus (or being sent to the background) pauses a run.
    void OnApplicationPause(bool paused) override;

    void SetPad();
    void MobileInput();
    void InputBuffers();
    void EscapePressed();

    // Actions held this frame by any source. An action is pressed when it is held now
    // and was not last frame, or when any source pressed it since the last frame
    // (`downs_`: a tap released before the frame, or a second tap right after one).
    uint8_t actionsHeld() const { return held_; }
    // Whether a pad button of the shown layout is drawn pressed.
    bool PadPressed(std::string_view name) const;

    // Shake strength for the "ReducedShake" option (0 = off, 1 = normal).
    static float ShakeScaleFor(int reducedShake);
    // Reads "ReducedShake" (default 1) and applies it to the camera rig.
    static void ApplyReducedShake(const ember::SettingsStore& settings);

private:
    void BuildPads();
    void WatchTouches(const ember::Input& in);
    void ShowPressed();
    void ShowPadFor(const GameManager& gm);
    float ScreenCentre() const;
    void ReadPointers(const ember::Input& in);
    void ReadKeys(const ember::Input& in, bool& movedByKey);
    void Dispatch(GameManager& gm, Player& hero);
    void Press(Action a, GameManager& gm, Player& hero);
    bool ActionShown(Action a) const;
    std::string_view HitName(ember::Vec2 screen) const;
    void AssignPointer(ember::Vec2 screen, const ember::Touch* touch);
    void DumpState(nlohmann::json& out) const;

    GameManager* gm_ = nullptr;
    uint8_t held_ = 0;
    uint8_t heldBefore_ = 0;
    uint8_t downs_ = 0;
    std::string_view keyMove_ = kNone;
    long mobileFrame_ = -1, bufferFrame_ = -1, escapeFrame_ = -1;
    bool attackButtonsShown_ = true;
    std::array<ember::GameObject*, 2> attackGroups_{};  // per layout
    struct PadFace {
        std::string_view name;
        ember::UIImage* face = nullptr;
        bool pressed = false;
    };
    std::array<std::array<PadFace, 6>, 2> faces_{};  // per layout
    // Scancodes and pad buttons, looked up once.
    struct Binding {
        int keys[3] = {-1, -1, -1};
        int buttons[3] = {-1, -1, -1};
    };
    Binding left_, right_, jump_, attack_, special_, fly_, pause_;
    int appliedRevision_ = -1;
    // Looks the names of `bindings` up again when the table changed since the last time.
    void ApplyBindings();
    bool HeldBy(const ember::Input& in, const Binding& b) const;
    bool DownBy(const ember::Input& in, const Binding& b) const;
};

}  // namespace emberstep
