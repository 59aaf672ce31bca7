// When the climber swings: the sword's circle is on for a short while after the
// press and comes back only after the cooldown, so a swing is spent on what is
// about to touch him, late enough that one swing takes those close behind too.
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/climb/ClimbBot.h"

namespace {

constexpr float kSpiritSpeed = 16;  // a homing spirit at full speed
constexpr float kSpiritRadius = 0.38f;

climb::Threat Spirit(ember::Vec2 at) {
    // Straight at the hero's centre (the origin).
    const float d = std::hypot(at.x, at.y);
    return {at, at * (-kSpiritSpeed / d), kSpiritRadius, true};
}

climb::Threat Still(ember::Vec2 at, float radius, bool enemy) {
    return {at, {0, 0}, radius, enemy};
}

}  // namespace

TEST(Swing, IsSpentOnWhatIsAboutToTouchHim) {
    struct Case {
        const char* name;
        std::vector<climb::Threat> threats;
        int side;  // +1 as he faces (right), -1 turned round, 0 no swing
    };
    const Case cases[] = {
        {"a spirit a moment above his head", {Spirit({0, 1.2f})}, 1},
        {"a spirit still far: the swing waits for it", {Spirit({0, 3.5f})}, 0},
        {"a spirit already on him has hit him", {Spirit({0.05f, 0.1f})}, 0},
        {"a slow enemy in reach behind him", {Still({-2.1f, 0}, 0.42f, true)}, -1},
        {"a slow enemy ahead, out of reach", {Still({2.9f, 0}, 0.42f, true)}, 0},
        {"a slow shot in reach is parried", {Still({1.5f, 0.5f}, 0.05f, false)}, 1},
        {"a slow enemy waits while a spirit is due", {Still({1.5f, 0}, 0.42f, true), Spirit({0, 5.5f})}, 0},
        {"a fast shot flying past him", {{{-3, 2}, {20, 0}, 0.05f, false}}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(climb::SwingSide(c.threats, climb::Blade(), {0, 0}, {0, 0}, 1), c.side) << c.name;
}

TEST(Swing, ReckonsWithHisOwnMotion) {
    // Standing, a spark 2.7 units to his right is out of reach; walking
    // at it, he meets it within the swing.
    const std::vector<climb::Threat> spark{Still({2.7f, 0}, 0.42f, true)};
    EXPECT_EQ(climb::SwingSide(spark, climb::Blade(), {0, 0}, {0, 0}, 1), 0);
    EXPECT_EQ(climb::SwingSide(spark, climb::Blade(), {0, 0}, {7.5f, 0}, 1), 1);
}

TEST(Swing, TimeToHeartCountsFromNow) {
    EXPECT_FLOAT_EQ(climb::TimeToHeart(Spirit({0.05f, 0.1f}), {0, 0}, {0, 0}, 0.5f), 0);
    EXPECT_LT(climb::TimeToHeart(Spirit({0, 12}), {0, 0}, {0, 0}, 0.5f), 0);  // beyond the horizon
    const float t = climb::TimeToHeart(Spirit({0, 2}), {0, 0}, {0, 0}, 0.5f);
    // Its edge reaches the top of his heart box, 0.26 above his centre.
    EXPECT_NEAR(t, (2 - kSpiritRadius - 0.26f) / kSpiritSpeed, 0.011f);
}

TEST(ShotTrack, KeepsItsSpeedOnLooksThatFindItWhereItWas) {
    // A shot steps every other frame: looks a frame apart see it stay, move, stay.
    const double frame = 1.0 / 121;
    const float speed = 6;
    const int key = 0;
    climb::Tracks last, next;
    ember::Vec2 v;
    EXPECT_FALSE(climb::Follow(last, next, &key, {0, 0}, 0, 30, v));  // first seen: no speed yet
    for (int i = 1; i <= 6; ++i) {
        last = std::move(next);
        next.clear();
        const float x = speed * float(frame) * float(i / 2 * 2);  // where its last step left it
        ASSERT_TRUE(climb::Follow(last, next, &key, {x, 0}, frame * i, 30, v)) << i;
        if (i >= 2) {
            EXPECT_NEAR(v.x, speed, 0.01f) << "look " << i;
        }
    }
}

TEST(ShotTrack, OneTakenAgainFromItsPoolStartsOver) {
    const int key = 0;
    climb::Tracks last, next;
    ember::Vec2 v;
    climb::Follow(last, next, &key, {0, 0}, 0, 30, v);
    last = std::move(next);
    next.clear();
    EXPECT_FALSE(climb::Follow(last, next, &key, {9, 9}, 1.0 / 121, 30, v));
    EXPECT_EQ(v.x, 0);
}
