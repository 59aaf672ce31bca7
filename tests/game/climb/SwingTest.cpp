// When the climber swings: the sword's circle is on for a short while after the
// press and comes back only after the cooldown, so a swing is spent on what is
// about to touch him, late enough that one swing takes those close behind too.
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/climb/ClimbBot.h"

namespace {

constexpr float kSpiritSpeed = 16;  // a homing spirit at full speed
constexpr float kSpiritRadius = 0.38f;
constexpr float kPi = 3.14159265f;

climb::Threat Spirit(ember::Vec2 at) {
    // Straight at the hero's centre (the origin).
    const float d = std::hypot(at.x, at.y);
    return {at, at * (-kSpiritSpeed / d), kSpiritRadius, true};
}

climb::Threat Still(ember::Vec2 at, float radius, bool enemy) {
    return {at, {0, 0}, radius, enemy};
}

// A cloud's spirit closing on the hero at the origin, its per-step move `move` (at
// rest when just summoned, 0.05 at full speed).
constexpr float kFullMove = 0.05f;
climb::Threat Homing(ember::Vec2 at, float move = kFullMove) {
    return climb::HomingSpirit(at, move, kFullMove, kSpiritRadius, {0, 0});
}

// His centre every course step while a jump lifts him from the origin.
climb::Course Jumping() {
    climb::Course c;
    for (float t = 0; t <= 1.2f; t += climb::kCourseStep) c.push_back({0, 9.5f * t - 0.5f * 11.77f * t * t});
    return c;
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
        {"a spiral's shot in reach is met as it arrives, with the rest of its ring",
         {{{1.6f, 0}, {-3.9f, 0}, 0.62f, false}},
         0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(climb::SwingSide(c.threats, climb::Blade(), {0, 0}, {0, 0}, 1), c.side) << c.name;
}

TEST(Swing, KeepsTheSwordForTheNextWaveOfSpirits) {
    struct Case {
        const char* name;
        std::vector<climb::Threat> threats;
        int side;
        climb::Course course;
    };
    const climb::Threat slowInReach = Still({1.5f, 0}, 0.42f, true);
    const climb::Threat wave = Homing({1.9f, 0});  // in reach, due in 0.08 s
    const climb::Threat nextWave =
        Homing({-9.3f, 3.3f});  // due in 0.57 s: past the cooldown of a swing now only
    const Case cases[] = {
        {"a spirit just summoned, still at rest, is on its way: the slow one waits",
         {slowInReach, Homing({-3.5f, 2.5f}, 0)},
         0,
         {}},
        {"a wave in reach is met at once when waiting would leave the next inside the cooldown",
         {wave, nextWave},
         1,
         {}},
        {"one close behind is left for the same late swing", {wave, Homing({2.6f, 0.3f})}, 0, {}},
        {"no early swing that leaves part of its wave out of reach",
         {wave, Homing({0, 4.5f}), nextWave},
         0,
         {}},
        {"his plan's jump meets a spirit from above sooner: the slow one waits",
         {slowInReach, Spirit({0, 12})},
         0,
         Jumping()},
        {"standing, that spirit is still beyond the cooldown", {slowInReach, Spirit({0, 12})}, 1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(climb::SwingSide(c.threats, climb::Blade(), {0, 0}, {0, 0}, 1, c.course), c.side) << c.name;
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

TEST(Swing, FollowsAHomingSpiritAsItSpeedsUpAndTurns) {
    // From rest it covers half its speed-up times the square of the time: its edge is
    // at the top of his heart box 4.36 units on.
    const float fromRest = climb::TimeToHeart(Homing({0, 5}, 0), {0, 0}, {0, 0}, 1);
    EXPECT_NEAR(fromRest, std::sqrt(2 * 4.36f / (kFullMove * 0.005f * 320 * 320)), 0.02f);
    // One aimed where he stands turns after him as he rises; a straight one misses.
    EXPECT_GT(climb::TimeToHeart(Homing({4, 0}), {0, 0}, {0, 7.5f}, 1), 0);
    EXPECT_LT(climb::TimeToHeart(Spirit({4, 0}), {0, 0}, {0, 7.5f}, 1), 0);
}

TEST(Swing, FollowsACirclingSpiritRoundItsCircle) {
    // Going up at 10 units a second 4.78 to his right and turning left on a circle of
    // 2.39, it passes through him half a turn later; flying straight on, it never would.
    climb::Threat circling{{4.78f, 0}, {0, 10}, kSpiritRadius, true};
    circling.spin = 10 / 2.39f;
    const float halfTurn = kPi / circling.spin;
    const float at = climb::TimeToHeart(circling, {0, 0}, {0, 0}, 1);
    EXPECT_GT(at, halfTurn - 0.15f);
    EXPECT_LT(at, halfTurn);
    const ember::Vec2 back = climb::Along(circling, 2 * halfTurn);
    EXPECT_NEAR(back.x, 4.78f, 0.01f);
    EXPECT_NEAR(back.y, 0, 0.01f);
    circling.spin = 0;
    EXPECT_LT(climb::TimeToHeart(circling, {0, 0}, {0, 0}, 1), 0);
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
