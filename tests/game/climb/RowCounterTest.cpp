// The row counter reads rows from frames of the hero's state; a climb that chains
// its jumps never stands still, and its landings must count all the same.
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/climb/RowCounter.h"

namespace {

using climb::HeroSample;

// Feet, vertical speed, under, over, ground jump, air jump, health.
HeroSample S(float feet, float vy, bool down, bool first, bool second, bool up = false, int health = 3) {
    // The defaults match the start sample: head free and health 3. A case that passes health 2
    // makes the counter see a drop, which it takes for a hit.
    HeroSample s;
    s.feet = feet;
    s.vy = vy;
    s.downBlocked = down;
    s.upBlocked = up;
    s.firstJump = first;
    s.secondJump = second;
    s.health = health;
    return s;
}

struct Case {
    const char* name;
    std::vector<HeroSample> frames;  // after the start, standing with feet at 0
    std::vector<float> rises;        // rows climbed, in order
    // Runs parallel to rises: entry i tells whether the air jump was spent on the way to row i.
    std::vector<bool> seconds;
};

}  // namespace

TEST(RowCounter, CountsLandingsOnNewTops) {
    // In the first case the third frame falls at -3.1, too fast to count as standing, but the
    // frame before lacked the ground jump, so getting both back is a landing: 3.0 - 0 gives a row
    // of 3.0. The next is measured from there, 6.0 - 3.0.
    const Case cases[] = {
        {"landing and jumping on at once, never still",
         {S(0.1f, 9.3f, true, false, true), S(2.0f, 3.0f, false, false, true),
          S(3.0f, -3.1f, true, true, true), S(3.1f, 9.3f, true, false, true),
          S(6.0f, -2.0f, true, true, true)},
         {3.0f, 3.0f},
         {false, false}},
        {"a second jump marks only its own row",
         {S(1.0f, 8.0f, false, false, true), S(3.0f, 9.5f, false, false, false),
          S(5.0f, -2.5f, true, true, true), S(5.2f, 8.0f, true, false, true),
          S(8.0f, -2.5f, true, true, true)},
         {5.0f, 3.0f},
         {true, false}},
        {"rising past a top with the jumps given back is no rest",
         {S(0.2f, 9.3f, true, true, true), S(2.0f, 6.0f, true, false, true), S(2.5f, 0.2f, true, true, true)},
         {2.5f},
         {false}},
        {"a step along the same row or down is no row",
         {S(0.3f, 0.0f, true, true, true), S(-1.0f, 0.0f, true, true, true),
          S(0.4f, -1.5f, true, true, true)},
         {},
         {}},
        {"a hit puts him back: the next rest starts a climb, not a row",
         {S(0.5f, 5.0f, false, false, true), S(4.0f, 0.0f, false, true, true, false, 2),
          S(4.0f, 0.0f, true, true, true, false, 2), S(7.0f, -2.0f, true, false, true, false, 2),
          S(7.0f, -2.0f, true, true, true, false, 2)},
         {3.0f},
         {false}},
        {"jumps given back while wedged under a block are no landing",
         {S(0.5f, 5.0f, false, false, true), S(2.0f, -2.0f, true, true, true, true)},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter carries the last resting height, health and jumps from frame to frame, so
        // each case needs its own.
        climb::RowCounter counter;
        // Standing on a floor at 0 with both jumps sets the height the first rise is measured
        // from.
        counter.Start(S(0, 0, true, true, true));
        std::vector<float> rises;
        std::vector<bool> seconds;
        // Frames must go in order, since landings and hits are found by comparing with the
        // previous frame.
        for (const HeroSample& f : c.frames)
            if (const auto row = counter.Frame(f)) {
                rises.push_back(row->rise);
                seconds.push_back(row->second);
            }
        // Stops here on a mismatch, because the loop below indexes the expected lists by the
        // counted rows.
        ASSERT_EQ(rises.size(), c.rises.size());
        for (size_t i = 0; i < rises.size(); ++i) {
            EXPECT_NEAR(rises[i], c.rises[i], 1e-4f) << i;
            EXPECT_EQ(seconds[i], c.seconds[i]) << i;
        }
    }
}
