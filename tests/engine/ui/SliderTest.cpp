/*
 * Checks a slider with whole values from 0 to 10, driven from code, by pointer and by navigation.
 * SliderScene starts it at 5 and records the notified values in changes, so a test can compare
 * both the final value and the exact sequence of callbacks. Input goes through the scene's event
 * system, as it would in play, and not to the slider directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UITestScene.h"

using namespace ember;
using namespace ember::uitest;

namespace {
// A 1000-unit wide slider starting at x = 100: value v sits at x = 100 + 100 v.
struct SliderScene : UIScene {
    Slider* slider;
    std::vector<float> changes;
    // The callback captures this to reach changes, so a SliderScene must stay where it was built.
    // Creating the slider with 5 does not notify: the tests expect changes to hold only later
    // values.
    SliderScene() {
        slider = ui::CreateSlider(root(), "MusicSlider", RectDef::At({0, 0}, {100, 500}, {1000, 60}), 5,
                                  [this](float v) { changes.push_back(v); });
    }
    // The y of 530 is the middle of the slider, 500 + 60 / 2. Value 3 maps to x = 400.
    Vec2 At(float value) const { return Screen(100 + 100 * value, 530); }
};
}  // namespace

TEST(Slider, ClampsAndRoundsToWholeSteps) {
    struct Case {
        float set, expected;
    };
    // NaN has to become 0: if it were stored, the comparison would fail, since NaN equals nothing.
    const Case cases[] = {{-3, 0}, {15, 10}, {4.6f, 5}, {4.4f, 4}, {0, 0}, {10, 10}, {7, 7}, {NAN, 0}};
    for (const Case& c : cases) {
        SliderScene s;
        s.slider->SetValue(c.set);
        EXPECT_EQ(s.slider->value(), c.expected) << c.set;
    }
}

TEST(Slider, NotifiesOnlyRealChanges) {
    // The comparison with the old value comes after clamping and rounding. So 5.2 is no change
    // from 5, 12 is reported as 10, and the following 10 is silent. The last call moves the value
    // to 2 but adds nothing to the list.
    SliderScene s;
    s.slider->SetValue(5);     // unchanged
    s.slider->SetValue(5.2f);  // rounds to the same value
    s.slider->SetValue(8);
    s.slider->SetValue(12);  // clamps to 10
    s.slider->SetValue(10);
    s.slider->SetValueWithoutNotify(2);
    EXPECT_EQ(s.changes, (std::vector<float>{8, 10}));
    EXPECT_EQ(s.slider->value(), 2);
}

TEST(Slider, FollowsAPointerDrag) {
    SliderScene s;
    // The press alone already moves the value from 5 to 3; no movement is needed.
    s.events->PointerDown(0, s.At(3));
    s.events->PointerMove(0, s.At(3.3f));  // same whole value
    s.events->PointerMove(0, s.At(7.8f));
    s.events->PointerMove(0, s.Screen(5000, 900));  // far right, off the slider: still dragging
    s.events->PointerUp(0, s.Screen(5000, 900));
    s.events->PointerMove(0, s.At(1));  // released: no effect
    EXPECT_EQ(s.changes, (std::vector<float>{3, 8, 10}));
    EXPECT_EQ(s.slider->value(), 10);
    // The visuals follow the value.
    EXPECT_FLOAT_EQ(s.slider->fillImage->fillAmount, 1.0f);
    EXPECT_FLOAT_EQ(s.slider->handle->anchorMin.x, 1.0f);
}

TEST(Slider, LeftAndRightStepWhenSelected) {
    SliderScene s;
    Button* below =
        ui::CreateButton(s.root(), "BackButton", RectDef::At({0, 0}, {500, 100}, {200, 80}), "Back");
    // Navigation acts on the selected object, so the slider must be selected before the first
    // step.
    s.events->SetSelected(s.slider->gameObject());
    s.events->Navigate(NavDirection::Right);
    s.events->Navigate(NavDirection::Right);
    s.events->Navigate(NavDirection::Left);
    EXPECT_EQ(s.changes, (std::vector<float>{6, 7, 6}));
    EXPECT_EQ(s.events->selected(), s.slider->gameObject()) << "left/right stay on the slider";
    // Set silently, so the list still has its three entries and the next check sees only what Left
    // adds.
    s.slider->SetValueWithoutNotify(0);
    s.events->Navigate(NavDirection::Left);
    EXPECT_EQ(s.changes.size(), 3u) << "already at the minimum";
    s.events->Navigate(NavDirection::Down);
    EXPECT_EQ(s.events->selected(), below->gameObject());
}

TEST(Slider, IgnoresInputWhenNotInteractable) {
    SliderScene s;
    // The press at 9 would otherwise change the value, so both the value and the callback list
    // must stay untouched.
    s.slider->interactable = false;
    s.events->PointerDown(0, s.At(9));
    s.events->PointerUp(0, s.At(9));
    EXPECT_EQ(s.slider->value(), 5);
    EXPECT_TRUE(s.changes.empty());
}
