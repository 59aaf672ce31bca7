// Trigger pairs without a dynamic body are tested again only where a shape moved or
// changed. These pin that a pair at rest keeps reporting, and that every change that
// can alter a pair's verdict while neither shape moves is still seen.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "tests/engine/physics/PhysicsTestScene.h"

using namespace ember;
using namespace ember::test;

namespace {

// Must differ from kDefault, so that turning off the pair of them leaves default against default
// alone.
constexpr int kOtherLayer = 9;

class OverlapPass : public ::testing::Test {
protected:
    Scene s;
    PhysicsWorld* world = s.AddSystem<PhysicsWorld>();
};

// Pairs at rest are not tested again, so their Stays must come from the remembered result. One
// hundred steps give one Enter and 99 Stays.
TEST_F(OverlapPass, PairsAtRestKeepReportingStay) {
    // Long enough for Box2D to put the kinematic bodies to sleep.
    Thing zone = Make(s, {.name = "zone", .size = {2, 2}, .trigger = true});
    Thing gem = Make(s, {.name = "gem", .size = {0.5f, 0.5f}, .body = RigidbodyType2D::Kinematic});
    // Placed 5 units away so the two pairs cannot mix: one is kinematic against static, the other
    // kinematic against kinematic.
    Thing gear = Make(s, {.name = "gear", .position = {5, 0}, .body = RigidbodyType2D::Kinematic});
    Thing spark = Make(s, {.name = "spark",
                           .position = {5.5f, 0},
                           .size = {0.5f, 0.5f},
                           .trigger = true,
                           .body = RigidbodyType2D::Kinematic});
    Steps(s, 100);
    // Confirms that the run was long enough for sleep; otherwise the Stays could come from bodies
    // that are still awake.
    EXPECT_FALSE(gem.body->IsAwake());
    EXPECT_EQ(zone.probe->Summary(), "TriggerEnter:gem TriggerStay:gem x99");
    EXPECT_EQ(gear.probe->Summary(), "TriggerEnter:spark TriggerStay:spark x99");
    EXPECT_EQ(spark.probe->Summary(), "TriggerEnter:gear TriggerStay:gear x99");
}

// Either trigger can find the other and both move in each step, so the pair turns up from two
// sides and must be merged into one call.
TEST_F(OverlapPass, TwoKinematicTriggersMovingTogetherAreToldOncePerStep) {
    Thing a = Make(s, {.name = "a", .trigger = true, .body = RigidbodyType2D::Kinematic});
    Thing b =
        Make(s, {.name = "b", .position = {0.5f, 0}, .trigger = true, .body = RigidbodyType2D::Kinematic});
    a.body->SetVelocity({3, 1});
    // Equal velocities keep the offset at half a unit, so the overlap lasts for all 20 steps.
    b.body->SetVelocity({3, 1});
    Steps(s, 20);
    EXPECT_EQ(a.probe->Summary(), "TriggerEnter:b TriggerStay:b x19");
    EXPECT_EQ(b.probe->Summary(), "TriggerEnter:a TriggerStay:a x19");
}

// Only the solid moves, so the pair has to be found from its side although the trigger belongs to
// the sleeping one.
TEST_F(OverlapPass, KinematicSolidGlidesThroughAStillKinematicTrigger) {
    Thing zone = Make(s, {.name = "zone", .trigger = true, .body = RigidbodyType2D::Kinematic});
    Thing block = Make(s, {.name = "block", .position = {-3, 0}, .body = RigidbodyType2D::Kinematic});
    Steps(s, 40);  // the zone falls asleep
    block.body->SetVelocity({5, 0});
    // At 0.1 a step the block travels 6 units, from -3 to 3, and ends well clear of the zone.
    Steps(s, 60);
    EXPECT_EQ(zone.probe->Count("TriggerEnter"), 1);
    EXPECT_EQ(zone.probe->Count("TriggerExit"), 1);
    EXPECT_EQ(zone.probe->Last(), "TriggerExit:block");
    // Both sides must hear the same number of Stays, however the pair was found.
    EXPECT_EQ(block.probe->Count("TriggerStay"), zone.probe->Count("TriggerStay"));
}

// A kinematic trigger ("gem") lies in a still static or kinematic shape ("stand"),
// both at rest; one change follows and the stand's calls after it are compared.
struct StillCase {
    const char* label;
    // Empty stands for a collider with no body, as opposed to a body typed Static.
    std::optional<RigidbodyType2D> standBody;
    bool standTrigger;
    bool gemTrigger;
    // Runs between two steps, and gets the world as well because some changes are made to the
    // layer matrix.
    std::function<void(Scene&, PhysicsWorld&, Thing& stand, Thing& gem)> change;
    const char* after;  // the stand's calls in the five steps after the change
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// StillCase. Without it, a parameter would be printed as raw bytes.
void PrintTo(const StillCase& c, std::ostream* os) {
    *os << c.label;
}

class ChangeAtRest : public OverlapPass, public ::testing::WithParamInterface<StillCase> {};

TEST_P(ChangeAtRest, IsSeenByTheNextStep) {
    const StillCase& c = GetParam();
    Thing stand = Make(s, {.name = "stand", .size = {2, 2}, .trigger = c.standTrigger, .body = c.standBody});
    Thing gem = Make(
        s,
        {.name = "gem", .size = {0.5f, 0.5f}, .trigger = c.gemTrigger, .body = RigidbodyType2D::Kinematic});
    // Enough steps for the pair to settle, so the change meets a remembered verdict and not a
    // fresh one.
    Steps(s, 40);
    ASSERT_EQ(stand.probe->Summary(), "TriggerEnter:gem TriggerStay:gem x39") << c.label;
    // Cleared before the change and not after it, so an Exit sent by the change itself is counted
    // along with those sent by a step.
    stand.probe->events.clear();
    c.change(s, *world, stand, gem);
    Steps(s, 5);
    EXPECT_EQ(stand.probe->Summary(), c.after) << c.label;
}

// The changes fall into two groups: those that end the pair, with one Exit and no more, and those
// that must leave it unbroken, with five Stays. Only the collider switched off and on again gives
// both an Exit and a new Enter.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeAtRest,
    ::testing::Values(
        StillCase{"the gem's body disabled", std::nullopt, true, false,
                  [](Scene&, PhysicsWorld&, Thing&, Thing& gem) { gem.body->SetEnabled(false); },
                  "TriggerExit:gem"},
        StillCase{"the gem's body no longer simulated", std::nullopt, false, true,
                  [](Scene&, PhysicsWorld&, Thing&, Thing& gem) { gem.body->SetSimulated(false); },
                  "TriggerExit:gem"},
        StillCase{"the gem's collider disabled and enabled again", RigidbodyType2D::Kinematic, true, false,
                  [](Scene&, PhysicsWorld&, Thing&, Thing& gem) {
                      gem.collider->SetEnabled(false);
                      // No step runs between the two calls, yet the contact must count as ended:
                      // five steps then give one Enter and four Stays.
                      gem.collider->SetEnabled(true);
                  },
                  "TriggerExit:gem TriggerEnter:gem TriggerStay:gem x4"},
        StillCase{"the gem moved to a layer that ignores the stand", std::nullopt, true, true,
                  [](Scene&, PhysicsWorld& w, Thing&, Thing& gem) {
                      w.SetLayerCollision(Layers::kDefault, kOtherLayer, false);
                      gem.go->SetLayer(kOtherLayer);
                  },
                  "TriggerExit:gem"},
        StillCase{"the layer matrix changed under both", std::nullopt, true, false,
                  [](Scene&, PhysicsWorld& w, Thing&, Thing&) {
                      // Both objects are on the default layer, so the entry to turn off is that
                      // layer against itself.
                      w.SetLayerCollision(Layers::kDefault, Layers::kDefault, false);
                  },
                  "TriggerExit:gem"},
        StillCase{"the gem turned solid on a solid stand", std::nullopt, false, true,
                  [](Scene&, PhysicsWorld&, Thing&, Thing& gem) { gem.collider->SetTrigger(false); },
                  "TriggerExit:gem"},
        StillCase{"the gem's shape offset out of the stand", RigidbodyType2D::Kinematic, false, true,
                  [](Scene&, PhysicsWorld&, Thing&, Thing& gem) {
                      // The gem's body stays where it is and only its shape moves, to 2.75 through
                      // 3.25, outside a stand that ends at 1.
                      gem.collider->SetOffset({3, 0});
                  },
                  "TriggerExit:gem"},
        StillCase{
            "the gem's body made static on a static stand", std::nullopt, true, true,
            [](Scene&, PhysicsWorld&, Thing&, Thing& gem) { gem.body->SetBodyType(RigidbodyType2D::Static); },
            "TriggerExit:gem"},
        StillCase{"the gem's body made dynamic: Box2D takes the pair over", std::nullopt, true, false,
                  [](Scene&, PhysicsWorld&, Thing&, Thing& gem) {
                      // The pair passes from the overlap pass to Box2D, and an Exit or a second
                      // Enter would show that the record was lost on the way.
                      gem.body->SetBodyType(RigidbodyType2D::Dynamic);
                  },
                  "TriggerStay:gem x5"},
        StillCase{"the stand's static trigger teleported away", std::nullopt, true, false,
                  [](Scene&, PhysicsWorld&, Thing& stand, Thing&) {
                      // The side that moves has no body, so watching only bodies for movement
                      // would miss this.
                      stand.go->transform()->SetPosition(Vec2{10, 0});
                  },
                  "TriggerExit:gem"},
        StillCase{"a static-typed stand", RigidbodyType2D::Kinematic, true, false,
                  [](Scene&, PhysicsWorld&, Thing& stand, Thing&) {
                      // The gem is still kinematic, so the pair still qualifies. In the earlier
                      // case where the gem turns static on a static stand, neither side does.
                      stand.body->SetBodyType(RigidbodyType2D::Static);
                  },
                  "TriggerStay:gem x5"}));

TEST_F(OverlapPass, StaticTriggerTeleportedOntoASleepingKinematicBody) {
    Thing zone = Make(s, {.name = "zone", .position = {0, 10}, .size = {2, 2}, .trigger = true});
    Thing block = Make(s, {.name = "block", .body = RigidbodyType2D::Kinematic});
    // Waits at x = 20 for the second teleport, as a partner that must not report.
    Thing other = Make(s, {.name = "other", .position = {20, 0}, .body = RigidbodyType2D::Static});
    Steps(s, 40);
    // The block has to be asleep, so that the teleported trigger alone can bring the pair to
    // light.
    ASSERT_FALSE(block.body->IsAwake());
    // At 0.5 the zone spans -0.5 to 1.5 and covers the block's centre.
    zone.go->transform()->SetPosition(Vec2{0.5f, 0});
    Steps(s, 3);
    EXPECT_EQ(zone.probe->Summary(), "TriggerEnter:block TriggerStay:block x2");
    EXPECT_EQ(block.probe->Summary(), "TriggerEnter:zone TriggerStay:zone x2");
    // A body typed static is no partner for a static trigger.
    zone.go->transform()->SetPosition(Vec2{20, 0});
    // The zone leaves the block and lands on the static body: the first brings an Exit, the second
    // must bring nothing.
    Steps(s, 3);
    EXPECT_EQ(zone.probe->Summary(), "TriggerEnter:block TriggerStay:block x2 TriggerExit:block");
    EXPECT_EQ(other.probe->Summary(), "");
}

}  // namespace
