/*
 * Feeds hand-made frames of events to Input and checks what a game would read from it. One Apply
 * call is one frame: presses and releases are reported for the latest Apply only, while held keys,
 * touches, pads and the stick carry over from one call to the next. The steps inside a test
 * therefore depend on their order, and an empty frame is applied where time should pass with no
 * event. Key presses and stick positions are tested from tables of cases, the rest in single
 * tests.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/Input.h"

using namespace ember;

namespace {
// The order of the list is kept, and it matters: down then up in one frame is a tap, up then down
// is a new press.
InputFrame Frame(std::initializer_list<InputEvent> events) {
    InputFrame f;
    f.events = events;
    return f;
}
// The meaning of the arguments depends on the event type. The code is a scancode, mouse button,
// pad button or axis, the id is a finger or a pad, x and y are a pointer position, and v is an
// axis value.
InputEvent Ev(InputEventType t, int code = 0, int64_t id = 0, float x = 0, float y = 0, float v = 0) {
    return InputEvent{t, code, id, x, y, v};
}
}  // namespace

// Each row: the frames in order, then what the last frame must read for Space.
struct KeyCase {
    const char* name;
    std::vector<std::vector<InputEventType>> frames;
    // down and up are not exclusive: a tap or a quick re-press inside one frame sets both, while
    // held tells only the state at the end of the frame.
    bool held, down, up;
};

class KeyEdges : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyEdges, ReadsThisFrameOnly) {
    const KeyCase& c = GetParam();
    Input in;
    // An empty inner list still makes one Apply, which is what ends the press or release of the
    // frame before.
    for (auto& types : c.frames) {
        InputFrame f;
        for (auto t : types) f.Add(t, SDL_SCANCODE_SPACE);
        in.Apply(f);
    }
    EXPECT_EQ(in.GetKey("Space"), c.held);
    EXPECT_EQ(in.GetKeyDown("Space"), c.down);
    EXPECT_EQ(in.GetKeyUp("Space"), c.up);
}

using T = InputEventType;
INSTANTIATE_TEST_SUITE_P(
    Input, KeyEdges,
    testing::Values(
        KeyCase{"PressFrame", {{T::KeyDown}}, true, true, false},
        KeyCase{"HeldNextFrame", {{T::KeyDown}, {}}, true, false, false},
        KeyCase{"ReleaseFrame", {{T::KeyDown}, {T::KeyUp}}, false, false, true},
        KeyCase{"AfterRelease", {{T::KeyDown}, {T::KeyUp}, {}}, false, false, false},
        // A tap inside one frame is still seen as a press and a release.
        KeyCase{"TapInOneFrame", {{T::KeyDown, T::KeyUp}}, false, true, true},
        // Let go and pressed again between two frames: a new press.
        KeyCase{"ReleasedAndPressedInOneFrame", {{T::KeyDown}, {T::KeyUp, T::KeyDown}}, true, true, true},
        // A second down while held (a lost up) is not a new press.
        KeyCase{"RepeatedDownIsNoPress", {{T::KeyDown}, {T::KeyDown}}, true, false, false},
        KeyCase{"UpWithoutDown", {{T::KeyUp}}, false, false, false}),
    [](const auto& info) { return info.param.name; });

TEST(Input, KeyNamesAreSdlNamesAndUnknownNamesReadFalse) {
    struct Row {
        const char* name;
        int scancode;
    } rows[] = {{"Space", SDL_SCANCODE_SPACE},
                {"Escape", SDL_SCANCODE_ESCAPE},
                {"A", SDL_SCANCODE_A},
                {"a", SDL_SCANCODE_A},
                {"Left", SDL_SCANCODE_LEFT},
                {"Return", SDL_SCANCODE_RETURN},
                {"Left Shift", SDL_SCANCODE_LSHIFT},
                {"Spcae", -1},
                {"", -1}};
    for (auto& r : rows) EXPECT_EQ(Input::KeyFromName(r.name), r.scancode) << r.name;
    // Longer than any key name: must not overrun the lookup buffer.
    EXPECT_EQ(Input::KeyFromName(std::string(200, 'x')), -1);
    Input in;
    in.Apply(Frame({Ev(T::KeyDown, SDL_SCANCODE_A)}));
    EXPECT_TRUE(in.GetKey("A"));
    EXPECT_FALSE(in.GetKey("Spcae"));
    EXPECT_FALSE(in.GetKey(-1));
    // Scancodes outside the key range, negative or far too large, must read as not pressed rather
    // than index past the key state.
    EXPECT_FALSE(in.GetKey(100000));
}

TEST(Input, AnyInputCountsKeysMouseButtonsPadsAndNewTouchesOnly) {
    struct Row {
        const char* name;
        InputEvent event;
        bool anyKey, anyInput;
    } rows[] = {
        {"key", Ev(T::KeyDown, SDL_SCANCODE_X), true, true},
        {"mouse button", Ev(T::MouseDown, 1, 0, 5, 5), true, true},
        {"mouse move", Ev(T::MouseMove, 0, 0, 5, 5), false, false},
        {"pad button", Ev(T::PadButtonDown, SDL_CONTROLLER_BUTTON_A, 3), false, true},
        {"pad axis", Ev(T::PadAxis, SDL_CONTROLLER_AXIS_LEFTX, 3, 0, 0, 1), false, false},
        {"touch", Ev(T::TouchDown, 0, 9, 5, 5), false, true},
    };
    for (auto& r : rows) {
        Input in;
        in.Apply(Frame({r.event}));
        EXPECT_EQ(in.anyKeyDown(), r.anyKey) << r.name;
        EXPECT_EQ(in.anyInputDown(), r.anyInput) << r.name;
        in.Apply({});
        EXPECT_FALSE(in.anyInputDown()) << r.name << " must last one frame";
    }
}

TEST(Input, TouchGoesThroughItsPhasesAndLeavesAfterEnding) {
    Input in;
    in.Apply(Frame({Ev(T::TouchDown, 0, 7, 10, 20)}));
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.GetTouch(0).fingerId, 7);
    // The finger is still down but sent no event, so its touch stays listed as Stationary.
    in.Apply({});
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    // Two moves in one frame add up: (10, 20) to (15, 20) to (18, 25) gives a delta of (8, 5), not
    // just the last step of (3, 5).
    in.Apply(Frame({Ev(T::TouchMove, 0, 7, 15, 20), Ev(T::TouchMove, 0, 7, 18, 25)}));
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.GetTouch(0).position, (Vec2{18, 25}));
    EXPECT_EQ(in.GetTouch(0).deltaPosition, (Vec2{8, 5}));
    // An ended touch stays listed for this one frame so the game can see the Ended phase. The next
    // Apply removes it.
    in.Apply(Frame({Ev(T::TouchUp, 0, 7, 18, 25)}));
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    in.Apply({});
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, TouchThatBeginsAndMovesInOneFrameStillReadsBegan) {
    Input in;
    in.Apply(Frame({Ev(T::TouchDown, 0, 1, 10, 10), Ev(T::TouchMove, 0, 1, 30, 10)}));
    ASSERT_EQ(in.touchCount(), 1);
    // Began wins over Moved, so the start of a touch cannot be missed, but the position is already
    // the latest one.
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.GetTouch(0).position.x, 30);
}

// Presses that are over before the frame reads them still say where and that they happened.
TEST(Input, TapsAndClicksWithinOneFrameKeepTheirPress) {
    Input in;
    in.Apply(
        Frame({Ev(T::TouchDown, 0, 2, 10, 10), Ev(T::TouchUp, 0, 2, 10, 10), Ev(T::MouseDown, 1, 0, 50, 60),
               Ev(T::MouseMove, 0, 0, 80, 90), Ev(T::MouseUp, 1, 0, 80, 90)}));
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(in.GetTouch(0).pressedThisFrame);
    EXPECT_TRUE(in.GetMouseButtonDown());
    EXPECT_FALSE(in.GetMouseButton());
    // The press position is stored apart from the current one, so a later move in the same frame
    // does not change where the click began.
    EXPECT_EQ(in.mousePressPosition(), (Vec2{50, 60}));
    EXPECT_EQ(in.mousePosition(), (Vec2{80, 90}));
    // The same finger down again in the next frame is a new press; a held one is not.
    in.Apply(
        Frame({Ev(T::TouchDown, 0, 2, 10, 10), Ev(T::TouchUp, 0, 2, 10, 10), Ev(T::TouchDown, 0, 3, 5, 5)}));
    // Finger 2 counts once, although its ended touch from the previous frame was still listed when
    // this frame came in.
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_TRUE(in.GetTouch(0).pressedThisFrame);
    in.Apply({});
    // Finger 2 has left, so index 0 is now finger 3, which is held and was pressed a frame ago.
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_FALSE(in.GetTouch(0).pressedThisFrame);
}

TEST(Input, MoveOrUpOfUnknownFingerIsIgnored) {
    Input in;
    in.Apply(Frame({Ev(T::TouchMove, 0, 4, 1, 1), Ev(T::TouchUp, 0, 5, 1, 1)}));
    // Neither event had a TouchDown before it, and neither may create a touch on its own.
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, MouseReportsATouchOnlyWhenAskedTo) {
    for (bool asTouch : {false, true}) {
        Input in;
        in.SetMouseAsTouch(asTouch);
        in.Apply(Frame({Ev(T::MouseDown, 1, 0, 50, 60)}));
        EXPECT_TRUE(in.GetMouseButtonDown());
        EXPECT_EQ(in.mousePosition(), (Vec2{50, 60}));
        // The mouse state reads the same in both modes; only the touch list depends on the
        // setting.
        ASSERT_EQ(in.touchCount(), asTouch ? 1 : 0);
        if (!asTouch) continue;
        EXPECT_EQ(in.GetTouch(0).fingerId, Input::kMouseFingerId);
        in.Apply(Frame({Ev(T::MouseMove, 0, 0, 70, 60)}));
        EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
        in.Apply(Frame({Ev(T::MouseUp, 1, 0, 70, 60)}));
        EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
        // A right click is not a finger.
        in.Apply(Frame({Ev(T::MouseDown, 3, 0, 70, 60)}));
        // This frame also drops the touch that ended in the frame before, so a count of 0 means
        // that it left and that button 3 added none.
        EXPECT_EQ(in.touchCount(), 0);
    }
}

TEST(Input, MouseIsPresentOnceItHasBeenSeen) {
    Input in;
    EXPECT_FALSE(in.mousePresent());
    in.Apply(Frame({Ev(T::MouseMove, 0, 0, 1, 2)}));
    EXPECT_TRUE(in.mousePresent());
}

TEST(Input, PadButtonsByNameAcrossPadsAndRemoval) {
    Input in;
    // Pads get their index in the order they were added: id 10 is pad 0 and id 11 is pad 1.
    in.Apply(Frame({Ev(T::PadAdded, 0, 10), Ev(T::PadAdded, 0, 11)}));
    EXPECT_EQ(in.padCount(), 2);
    in.Apply(Frame({Ev(T::PadButtonDown, SDL_CONTROLLER_BUTTON_START, 11)}));
    // Looking a button up by name asks every pad, so a press on the second pad is enough.
    // GetPadButton asks a single pad by index.
    EXPECT_TRUE(in.GetButtonDown("start"));
    EXPECT_TRUE(in.GetButton("start"));
    EXPECT_FALSE(in.GetPadButton(0, SDL_CONTROLLER_BUTTON_START));
    EXPECT_TRUE(in.GetPadButton(1, SDL_CONTROLLER_BUTTON_START));
    EXPECT_FALSE(in.GetButton("a"));
    EXPECT_FALSE(in.GetButton("nosuchbutton"));
    // Unplugging the pad that holds the button lets go of it.
    in.Apply(Frame({Ev(T::PadRemoved, 0, 11)}));
    EXPECT_EQ(in.padCount(), 1);
    // No button-up event was sent; removing the pad has to clear its buttons, or "start" would
    // stay held for good.
    EXPECT_FALSE(in.GetButton("start"));
}

TEST(Input, PadButtonNamesAreSdlControllerNames) {
    struct Row {
        const char* name;
        int button;
    } rows[] = {{"a", SDL_CONTROLLER_BUTTON_A},
                {"b", SDL_CONTROLLER_BUTTON_B},
                {"x", SDL_CONTROLLER_BUTTON_X},
                {"y", SDL_CONTROLLER_BUTTON_Y},
                {"start", SDL_CONTROLLER_BUTTON_START},
                {"dpleft", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
                {"leftshoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
                {"A", SDL_CONTROLLER_BUTTON_A},  // SDL ignores case
                {"jump", -1},
                {"", -1}};
    // Names that match no button, the empty one included, give -1.
    for (auto& r : rows) EXPECT_EQ(Input::PadButtonFromName(r.name), r.button) << r.name;
}

// Raw axis in SDL orientation (y down) -> stick read by the game (y up), dead zone 0.2.
struct StickCase {
    float x, y;
    Vec2 expected;
};
class LeftStick : public testing::TestWithParam<StickCase> {};
TEST_P(LeftStick, DeadZoneIsRadialAndRescaled) {
    const StickCase& c = GetParam();
    Input in;
    // Pad 1 was never announced with PadAdded, yet its axes must still be read.
    in.Apply(Frame({Ev(T::PadAxis, SDL_CONTROLLER_AXIS_LEFTX, 1, 0, 0, c.x),
                    Ev(T::PadAxis, SDL_CONTROLLER_AXIS_LEFTY, 1, 0, 0, c.y)}));
    Vec2 s = in.leftStick();
    EXPECT_NEAR(s.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(s.y, c.expected.y, 1e-5f);
}
// The tilt length is rescaled so that 0.2 to 1 becomes 0 to 1: 0.6 gives (0.6 - 0.2) / 0.8 = 0.5.
// For (0.15, 0.15) the length is 0.21213, which gives 0.015165, and each axis takes 0.7071 of
// that, 0.0107233, with y negated.
INSTANTIATE_TEST_SUITE_P(Input, LeftStick,
                         testing::Values(StickCase{0.1f, 0.1f, {0, 0}},  // inside the dead zone
                                         StickCase{0.2f, 0, {0, 0}},     // on its edge
                                         StickCase{0.6f, 0, {0.5f, 0}},  // halfway out
                                         StickCase{1, 0, {1, 0}},        // full tilt
                                         StickCase{0, -1, {0, 1}},       // SDL up is the game's up
                                         // Each axis alone is inside the dead zone, the tilt (0.212) is not.
                                         StickCase{0.15f, 0.15f, {0.0107233f, -0.0107233f}},
                                         StickCase{-3, 0, {-1, 0}}));  // out of range clamps

TEST(Input, ReleaseAllLetsGoOfEverythingHeld) {
    Input in;
    in.Apply(Frame({Ev(T::KeyDown, SDL_SCANCODE_D), Ev(T::MouseDown, 1, 0, 1, 1),
                    Ev(T::TouchDown, 0, 2, 1, 1), Ev(T::PadButtonDown, SDL_CONTROLLER_BUTTON_A, 1),
                    Ev(T::PadAxis, SDL_CONTROLLER_AXIS_LEFTX, 1, 0, 0, 1)}));
    // Takes effect without an Apply: the key already reads as released, with its up edge, in the
    // current frame.
    in.ReleaseAll();
    EXPECT_FALSE(in.GetKey("D"));
    EXPECT_TRUE(in.GetKeyUp("D"));
    EXPECT_FALSE(in.GetMouseButton());
    EXPECT_FALSE(in.GetButton("a"));
    EXPECT_EQ(in.leftStick(), (Vec2{0, 0}));
    // Canceled rather than Ended, so a touch that was dropped can be told from a finger that was
    // lifted. Like an ended touch it is gone after the next Apply.
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Canceled);
    in.Apply({});
    EXPECT_EQ(in.touchCount(), 0);
}
