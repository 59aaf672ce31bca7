// Before a chaser's laser burns, the climber picks a walk (and a jump) that takes
// him off the beam's line while it burns: the chaser keeps hanging beside and above
// him, so standing still, the lagging aim settles on him. While the sword comes back,
// he walks the way that puts a homing spirit off longest.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/game/climb/BotStage.h"

using climb::testing::AimedLaser;
using climb::testing::Floor;

TEST(LaserDodge, LeavesTheLineThatStandingStillWouldBurn) {
    struct Case {
        const char* name;
        float side;
        float from;
        std::vector<climb::Solid> solids;
        int jumps;
    };
    const Case cases[] = {
        {"chaser to the right, on a wide floor", 1, 0.5f, {Floor(-20, 20)}, 2},
        {"chaser to the left, burning soon", -1, 0.25f, {Floor(-20, 20)}, 2},
        {"no jumps left: a walk is all he has", 1, 0.5f, {Floor(-20, 20)}, 0},
        {"a wall close on his left",
         1,
         0.5f,
         {Floor(-20, 20),
          [] {
              climb::Solid w;
              w.centre = {-1.0f, 2};
              w.half = {0.4f, 2};
              w.bounds = {-1.4f, 0, -0.6f, 4};
              return w;
          }()},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float kept = 0;
        const climb::Dodge d = climb::BestDodge(AimedLaser(c.side, c.from), climb::Body{}, c.solids,
                                                {0, 0.5f}, {0, 0}, true, c.jumps, {0}, {0}, kept);
        EXPECT_LT(kept, 0.0f) << "standing still is burnt";
        EXPECT_GT(d.margin, kept + 0.2f) << "move " << d.move << " jump at " << d.jumpAt;
        if (c.jumps == 0) {
            // A walk alone leaves the beam less room than the chaser's lag gives back.
            EXPECT_LT(d.jumpAt, 0.0f);
        } else {
            EXPECT_GT(d.margin, 0.0f) << "move " << d.move << " jump at " << d.jumpAt;
        }
    }
}

TEST(SpiritStep, PutsOffTheFirstSpiritWhileTheSwordComesBack) {
    // A spirit at full speed, its per-step move 0.05, closing on the hero at the origin.
    auto spirit = [](ember::Vec2 at) { return climb::HomingSpirit(at, 0.05f, 0.05f, 0.38f, {0, 0}); };
    struct Case {
        const char* name;
        ember::Vec2 from;
        bool left, right;
        int move;  // what he would do
        int step;
    };
    const Case cases[] = {
        {"from the left: away to the right", {-4, 0}, true, true, 0, 1},
        {"from the right, walking at it: he turns away", {4, 0}, true, true, 1, -1},
        {"from the left with no floor to the right: not toward it", {-4, 0}, true, false, -1, 0},
        {"not due before the sword is back: he goes on", {-12, 0}, true, true, -1, -1},
    };
    for (const Case& c : cases) {
        const float within = 0.4f;  // the sword is back in 0.35 s
        EXPECT_EQ(climb::BestStep({spirit(c.from)}, {0, 0}, {0, 0}, 7.5f, within, 4, c.left, c.right, c.move),
                  c.step)
            << c.name;
    }
}
