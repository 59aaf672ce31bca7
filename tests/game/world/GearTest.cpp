// Gears: the set-up values from the generator's call, the blocks they carry, gem
// hits with their dark second, travel and the break in flight.
#include <cmath>
#include <ostream>

#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/world/Gear.h"
#include "tests/game/world/WorldFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

// One SetGear call and the values expected from it. The way {4, 0} and the time 2 are the same for
// each case, which gives 400 steps to divide by.
struct GearCase {
    const char* name;
    float degree, blockamount;
    float turnPerStep;  // rotateDegree after set-up, for time 2
    float direction;
    // How many of the gear's three block objects are switched on.
    int shown;
    // Half of one less than the block count, which centres the row: three blocks sit at 1, 0 and
    // -1, two at 0.5 and -0.5. Not checked when no block is shown.
    float firstX;  // local x of the first block
};

void PrintTo(const GearCase& c, std::ostream* os) {
    *os << c.name;
}

class GearSetUp : public WorldFixture, public ::testing::WithParamInterface<GearCase> {};

TEST_P(GearSetUp, ClampsTheTurnPicksTheSpinAndLaysOutItsBlocks) {
    const GearCase& c = GetParam();
    Gear* g = gm->SpawnGear({0, 0}, 0, 1);
    g->SetGear({4, 0}, 2, c.degree, c.blockamount);
    // The turn is limited to 180 degrees either way before it is divided by the steps: 270 gives
    // 180 / 400 = 0.45, and -300 gives -0.45.
    EXPECT_FLOAT_EQ(g->rotateDegree, c.turnPerStep);
    EXPECT_FLOAT_EQ(g->GearDirection, c.direction);
    EXPECT_EQ(g->blockAmount, c.shown);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g->Block[i]->activeSelf(), i < c.shown) << "block " << i;
    if (c.shown > 0) {
        EXPECT_FLOAT_EQ(g->Block[0]->transform()->localPosition().x, c.firstX);
    }
    for (int i = 1; i < c.shown; ++i)
        EXPECT_FLOAT_EQ(g->Block[i]->transform()->localPosition().x, c.firstX - float(i)) << "one unit apart";
    // The block collider reaches 0.05 past the row at each end, while the footing below matches
    // the row exactly: 3.1 against 3 for three blocks.
    EXPECT_FLOAT_EQ(g->blockCollider->size().x, c.blockamount + 0.1f);
    EXPECT_FLOAT_EQ(g->blockCollider->size().y, 1.3f);
    EXPECT_FLOAT_EQ(g->groundCollider->size().x, c.blockamount) << "the footing spans the blocks shown";
    EXPECT_EQ(g->gemCount, 5);
    // 200 steps for each unit of time, so time 2 gives 400 and the way of 4 becomes 0.01 a step.
    EXPECT_FLOAT_EQ(g->Count, 400);
    EXPECT_EQ(g->Way, (ember::Vec2{4 / 400.0f, 0}));
    EXPECT_EQ(g->Center->color, gm->PlayerColor.min);
    EXPECT_TRUE(g->IsInvoking("Moving"));
}

INSTANTIATE_TEST_SUITE_P(Calls, GearSetUp,
                         ::testing::Values(GearCase{"TwoBlocks", 30, 2, 30 / 400.0f, 1, 2, 0.5f},
                                           GearCase{"ThreeBlocks", 0, 3, 0, 1, 3, 1},
                                           GearCase{"OneBlock", 90, 1, 90 / 400.0f, 1, 1, 0},
                                           GearCase{"NoBlocks", 90, 0, 90 / 400.0f, 1, 0, 0},
                                           GearCase{"TurnClampedAbove", 270, 3, 180 / 400.0f, 1, 3, 1},
                                           GearCase{"TurnClampedBelow", -300, 3, -180 / 400.0f, -1, 3, 1},
                                           GearCase{"NegativeSpinsBack", -10, 2, -10 / 400.0f, -1, 2, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldFixture, FiveHitsReleaseTwentyFiveGemsAndLeaveTheGearDarkForGood) {
    Gear* g = gm->SpawnGear({0, kClear}, 0, 1);
    g->SetGear({3, 0}, 3, 0, 3);
    for (int hit = 1; hit <= 5; ++hit) {
        g->TakeDamage();
        // A running total, not the gems of this hit alone: 5, 10, 15, 20, then 25.
        EXPECT_EQ(ItemsHandedOut(), size_t(5 * hit)) << "hit " << hit;
        EXPECT_FALSE(g->collder2d->enabled());
        EXPECT_EQ(g->Center->color, gm->Black.max);
        // Within the dark second another hit finds nothing.
        g->TakeDamage();
        EXPECT_EQ(ItemsHandedOut(), size_t(5 * hit));
        Frames(125);  // a little over one second: lit again, unless it was the last hit
        EXPECT_EQ(g->collder2d->enabled(), hit < 5) << "after hit " << hit;
    }
    // Two more seconds, twice the usual dark time, to tell a gear that is spent from one that is
    // only slow to light up again.
    Frames(250);
    EXPECT_FALSE(g->collder2d->enabled());
    EXPECT_EQ(g->Center->color, gm->Black.max);
    EXPECT_TRUE(g->gameObject()->activeSelf()) << "a spent gear keeps carrying its blocks";
}

TEST_F(WorldFixture, AGearBrokenInFlightReleasesNoGems) {
    Gear* g = gm->SpawnGear({0, 0}, 0, 1);
    g->SetGear({3, 0}, 3, 0, 2);
    // Read after the gear was handed out, so the only change expected is its own return.
    const int pool = gm->GearPool.Count();
    g->BreakNow();
    EXPECT_FALSE(g->gameObject()->activeSelf());
    EXPECT_EQ(gm->GearPool.Count(), pool + 1);
    EXPECT_TRUE(ActiveItems(ItemType::Gem).empty());
    EXPECT_EQ(Effects().size(), 3u) << "the wheel and each of its two blocks burst";
}

TEST_F(WorldFixture, AGearTravelsOneWayAndBackWhileItsWheelSpins) {
    // The gear itself has no turn here (degree 0), so the rotation measured below belongs to the
    // wheel alone.
    Gear* g = gm->SpawnGear({0, kClear}, 0, 1);
    g->SetGear({3, 0}, 1, 0, 1);
    // It starts within a second, then a leg takes at least 0.625 x time.
    float furthest = 0;
    // Both values keep the largest reading, since the gear may be on its way back when the loop
    // ends. The check on the distance also catches a gear that overshoots its 3 units.
    float wheelTurned = 0;
    const float wheel0 = g->rotatingGear->transform()->localRotation();
    for (int f = 0; f < 121 * 4; ++f) {
        Frames(1);
        furthest = std::max(furthest, g->transform()->position().x);
        // Stops the test at once if the gear leaves play, as later readings would no longer
        // describe its travel.
        ASSERT_TRUE(g->gameObject()->activeSelf());
        wheelTurned =
            std::max(wheelTurned, std::fabs(g->rotatingGear->transform()->localRotation() - wheel0));
    }
    EXPECT_NEAR(furthest, 3, 0.1f);
    EXPECT_GT(wheelTurned, 90);
    EXPECT_NEAR(g->transform()->position().y, kClear, 1e-4f);
}

TEST_F(WorldFixture, TheDeadEndTakesAGearBackToItsPool) {
    Gear* g = gm->SpawnGear({0, 40}, 0, 1);
    // A way of 0.001 keeps the gear practically still, so it is the dead end placed one unit above
    // that meets it, not the gear's own travel.
    g->SetGear({0, 0.001f}, 1, 0, 2);
    const int pool = gm->GearPool.Count();
    gm->deadEnd->SetActive(true);
    gm->deadEnd->transform()->SetPosition(ember::Vec3{0, 41, 0});
    Step();
    EXPECT_FALSE(g->gameObject()->activeSelf());
    EXPECT_EQ(gm->GearPool.Count(), pool + 1);
}

}  // namespace
