/*
 * Switches collisions between pairs of layers on and off, and checks that both solid contacts and
 * trigger calls obey. The matrix belongs to the PhysicsWorld, while each object carries its own
 * layer, so either side of that pairing can change while shapes already overlap. The tests change
 * one or the other, run a few steps and read the probes, covering Box2D's contacts as well as
 * trigger pairs without a dynamic body.
 */
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "tests/engine/physics/PhysicsTestScene.h"

using namespace ember;
using namespace ember::test;

namespace {

class LayerMatrix : public ::testing::Test {
protected:
    Scene s;
    PhysicsWorld* world = s.AddSystem<PhysicsWorld>();
    // Layer indices, not masks; they must be shifted before being compared with
    // LayerCollisionMask.
    int ghost = Layers::NameToLayer("Ghost");
    int wall = Layers::NameToLayer("Wall");
};

TEST_F(LayerMatrix, DefaultsToEverythingAndIsSymmetric) {
    EXPECT_TRUE(world->GetLayerCollision(ghost, wall));
    world->SetLayerCollision(ghost, wall, false);
    // Written as (ghost, wall) and read as (wall, ghost): one call has to set both halves.
    EXPECT_FALSE(world->GetLayerCollision(wall, ghost));
    EXPECT_TRUE(world->GetLayerCollision(ghost, ghost));
    // The mask has one bit per layer, and the bit for wall must be clear in ghost's row.
    EXPECT_EQ(world->LayerCollisionMask(ghost) & (1u << wall), 0u);
}

TEST_F(LayerMatrix, IgnoredLayersNeitherCollideNorTrigger) {
    world->SetLayerCollision(ghost, wall, false);
    Thing floor = Make(s, {.name = "floor", .position = {0, -0.5f}, .size = {10, 1}, .layer = wall});
    Thing zone =
        Make(s, {.name = "zone", .position = {0, 1}, .size = {1, 1}, .trigger = true, .layer = wall});
    Thing ghostBox = Make(s, {.name = "ghost",
                              .position = {0, 2},
                              .size = {0.5f, 0.5f},
                              .body = RigidbodyType2D::Dynamic,
                              .gravityScale = 1,
                              .layer = ghost});
    // The control object: on the default layer and at x = 3, clear of the zone, it proves that the
    // floor does stop things the matrix allows.
    Thing solid = Make(s, {.name = "solid",
                           .position = {3, 2},
                           .size = {0.5f, 0.5f},
                           .body = RigidbodyType2D::Dynamic,
                           .gravityScale = 1});
    Steps(s, 100);
    EXPECT_LT(ghostBox.go->transform()->position().y, -5);  // fell through
    // The floor's top is y = 0 and the box is 0.5 high, so it rests with its centre at 0.25.
    EXPECT_NEAR(solid.go->transform()->position().y, 0.25f, 0.02f);
    EXPECT_EQ(ghostBox.probe->Summary(), "");
    EXPECT_EQ(zone.probe->Summary(), "");
    EXPECT_EQ(floor.probe->Count("CollisionEnter:solid"), 1);
}

TEST_F(LayerMatrix, ChangesApplyToCollidersAlreadyTouching) {
    Thing zone = Make(s, {.name = "zone", .size = {2, 2}, .trigger = true, .layer = wall});
    Thing ball = Make(s, {.name = "ball", .circle = true, .body = RigidbodyType2D::Dynamic, .layer = ghost});
    Steps(s, 2);
    // Nothing moves here, so the change itself must make the world look again at pairs it already
    // holds.
    world->SetLayerCollision(ghost, wall, false);
    Steps(s, 2);
    world->SetLayerCollision(ghost, wall, true);
    Steps(s, 2);
    // Two steps in each phase: Enter and Stay, then a single Exit followed by silence, then Enter
    // and Stay again.
    EXPECT_EQ(zone.probe->Summary(),
              "TriggerEnter:ball TriggerStay:ball TriggerExit:ball TriggerEnter:ball TriggerStay:ball");
    (void)ball;
}

TEST_F(LayerMatrix, ObjectLayerChangeIsPickedUpByTheNextStep) {
    // Turned off before anything exists; the ball still meets the zone at first because it starts
    // on another layer.
    world->SetLayerCollision(ghost, wall, false);
    Thing zone = Make(s, {.name = "zone", .size = {2, 2}, .trigger = true, .layer = wall});
    Thing ball = Make(s, {.name = "ball", .circle = true, .body = RigidbodyType2D::Dynamic});
    Steps(s, 2);
    // The matrix stays as it was and only the object's layer changes, so the filter of a live
    // collider has to be refreshed.
    ball.go->SetLayer(ghost);
    Steps(s, 2);
    EXPECT_EQ(zone.probe->Summary(), "TriggerEnter:ball TriggerStay:ball TriggerExit:ball");
}

// Box2D makes no contact for a kinematic and a static shape, so its own filtering never sees this
// pair. The separate overlap pass has to consult the matrix itself.
TEST_F(LayerMatrix, KinematicTriggerPassRespectsTheMatrix) {
    world->SetLayerCollision(ghost, wall, false);
    Thing block = Make(s, {.name = "block", .layer = wall});
    Thing sensor =
        Make(s, {.name = "sensor", .trigger = true, .body = RigidbodyType2D::Kinematic, .layer = ghost});
    Steps(s, 3);
    EXPECT_EQ(sensor.probe->Summary(), "");
    EXPECT_EQ(block.probe->Summary(), "");
}

}  // namespace
