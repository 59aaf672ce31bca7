// The tutorial line names the controls of the hand in use: the keys, a
// controller's buttons once one is used, and the touch pads by their labels once
// a finger has brought them up; the colour names keep their colour tags.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/WorldText.h"
#include "game/flow/GameInput.h"
#include "game/meta/Tutorials.h"
#include "tests/game/player/HeroFixture.h"

namespace emberstep::testing {
namespace {

using T = ember::InputEventType;

struct TutorialHand : HeroFixture {
    const std::string& line() const { return gm->tutorialText->GetComponent<ember::WorldText>()->text; }
};

struct Named {
    int level;
    const char* keys;
    const char* pad;
    const char* touch;
};

struct TutorialHands : TutorialHand, ::testing::WithParamInterface<Named> {};

TEST_P(TutorialHands, TheLineNamesTheControlsOfTheHandInUse) {
    const Named& c = GetParam();
    StartRun(c.level);
    Frames(2);
    EXPECT_NE(line().find(c.keys), std::string::npos) << line();
    // A controller's button names the controller's inputs.
    frame.Add(T::PadButtonDown, ember::Input::PadButtonFromName("back"), 7);
    Frame();
    frame.Add(T::PadButtonUp, ember::Input::PadButtonFromName("back"), 7);
    Frames(2);
    EXPECT_NE(line().find(c.pad), std::string::npos) << line();
    // A key hands it back to the keys.
    Key("Right", true);
    Frame();
    Key("Right", false);
    Frames(2);
    EXPECT_NE(line().find(c.keys), std::string::npos) << line();
    // A finger brings the pads up, and with them their names.
    Touch(T::TouchDown, 1, {700, 40});
    Frame();
    Touch(T::TouchUp, 1, {700, 40});
    Frames(2);
    EXPECT_NE(line().find(c.touch), std::string::npos) << line();
    EXPECT_EQ(line().find("{"), std::string::npos) << line();
}

INSTANTIATE_TEST_SUITE_P(Levels, TutorialHands,
                         ::testing::Values(Named{1, "Walk with Left / Right, jump with Space.",
                                                 "Walk with D-pad left / D-pad right, jump with A.",
                                                 "Walk with the < pad / the > pad, jump with the Jump pad."},
                                           Named{4, "special attack (L).", "special attack (Y).",
                                                 "special attack (the Special pad)."},
                                           Named{10, "Only your daggers (L) hurt it",
                                                 "Only your daggers (Y) hurt it",
                                                 "Only your daggers (the Special pad) hurt it"}));

// The colour names are written in their colours on every hand.
TEST_F(TutorialHand, TheColourNamesKeepTheirColoursWithThePads) {
    StartRun(3);
    Touch(T::TouchDown, 1, {700, 40});
    Frame();
    Touch(T::TouchUp, 1, {700, 40});
    Frames(2);
    const Tutorials* t = gm->tutorialText->GetComponent<Tutorials>();
    EXPECT_NE(line().find("<color=#" + t->playerColorHex + ">"), std::string::npos) << line();
    EXPECT_NE(line().find("<color=#" + t->enemyColorHex + ">"), std::string::npos) << line();
}

// A control without a pad keeps its key; a text without controls is left alone.
TEST(TutorialNames, AControlWithoutAPadKeepsItsKey) {
    ControlBindings bindings;
    EXPECT_EQ(Tutorials::NameControls("{Key:Pause} to rest", Tutorials::Hand::Touch, bindings, nullptr),
              "Escape to rest");
    EXPECT_EQ(Tutorials::NameControls("no controls here", Tutorials::Hand::Pad, bindings, nullptr),
              "no controls here");
}

}  // namespace
}  // namespace emberstep::testing
