/*
 * Checks how bodies and colliders stay in step with the scene's transforms, in both directions: a
 * step writes simulated poses to the transforms, and poses set by a test reach the bodies. A test
 * builds objects in a fresh Scene, changes them through a component or transform, and runs Steps,
 * at 0.02 s a step. Where a check follows a change with no Steps between, the effect has to be
 * immediate; where Steps comes first, the step may bring it in. World queries and trigger probes
 * show what the physics world itself holds.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsTestScene.h"

using namespace ember;
using namespace ember::test;

namespace {

class Bodies : public ::testing::Test {
protected:
    Scene s;
    PhysicsWorld* world = s.AddSystem<PhysicsWorld>();
};

TEST_F(Bodies, GravityMovesTheTransformAndRestsOnAFloor) {
    // The floor is 1 high around y -0.5, so its top lies at 0 and a box 1 high rests with its
    // centre at 0.5.
    Make(s, {.name = "floor", .position = {0, -0.5f}, .size = {10, 1}});
    Thing box =
        Make(s, {.name = "box", .position = {0, 3}, .body = RigidbodyType2D::Dynamic, .gravityScale = 1});
    Steps(s, 1);
    EXPECT_LT(box.go->transform()->position().y, 3.0f);
    Steps(s, 150);
    EXPECT_NEAR(box.go->transform()->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(box.body->position().y, box.go->transform()->position().y, 1e-6);
}

TEST_F(Bodies, TeleportedTransformsMoveTheirBodies) {
    // The box is given no gravityScale and stays weightless, so y is still 2 after the step to
    // within 1e-5.
    Thing box = Make(s, {.name = "box", .body = RigidbodyType2D::Dynamic});
    Thing wall = Make(s, {.name = "wall", .position = {20, 0}});
    Steps(s, 1);
    box.go->transform()->SetPosition(Vec2{7, 2});
    box.go->transform()->SetRotation(90);
    wall.go->transform()->SetPosition(Vec2{-20, 0});
    Steps(s, 1);
    EXPECT_NEAR(box.body->position().x, 7, 1e-5);
    EXPECT_NEAR(box.body->position().y, 2, 1e-5);
    EXPECT_NEAR(box.body->rotation(), 90, 1e-3);
    EXPECT_EQ(world->OverlapPoint({-20, 0}), wall.collider);
    EXPECT_EQ(world->OverlapPoint({20, 0}), nullptr);
}

TEST_F(Bodies, TimeScaleZeroRunsNoStepAndNothingMoves) {
    Thing ball = Make(s, {.name = "ball",
                          .position = {0, 5},
                          .circle = true,
                          .body = RigidbodyType2D::Dynamic,
                          .gravityScale = 1});
    ball.body->SetVelocity({3, 0});
    s.time.timeScale = 0;
    Steps(s, 30);
    EXPECT_EQ(world->stepCount(), 0);
    EXPECT_EQ(ball.go->transform()->position(), (Vec3{0, 5, 0}));
    s.time.timeScale = 1;
    Steps(s, 1);
    // The thirty paused frames leave no time to catch up: one normal frame runs one step. The
    // velocity set before the pause is still there, so the ball moves on in x.
    EXPECT_EQ(world->stepCount(), 1);
    EXPECT_GT(ball.go->transform()->position().x, 0);
}

TEST_F(Bodies, BodyTypeSwitchesAtRunTime) {
    Thing box =
        Make(s, {.name = "box", .position = {0, 10}, .body = RigidbodyType2D::Dynamic, .gravityScale = 1});
    Steps(s, 10);
    float y = box.go->transform()->position().y;
    EXPECT_LT(y, 10);

    box.body->SetBodyType(RigidbodyType2D::Static);
    Steps(s, 10);
    // An exact compare: a static body must not write even a rounding error into the transform.
    EXPECT_EQ(box.go->transform()->position().y, y);
    EXPECT_EQ(box.body->velocity(), (Vec2{}));

    box.body->SetBodyType(RigidbodyType2D::Kinematic);
    box.body->SetVelocity({2, 0});
    Steps(s, 10);  // 0.2 s at 2 m/s, no gravity on a kinematic body
    EXPECT_NEAR(box.go->transform()->position().x, 0.4f, 1e-4);
    EXPECT_NEAR(box.go->transform()->position().y, y, 1e-5);

    box.body->SetBodyType(RigidbodyType2D::Dynamic);
    Steps(s, 5);
    EXPECT_LT(box.go->transform()->position().y, y);
}

TEST_F(Bodies, ForcesImpulsesAndMass) {
    Thing light = Make(s, {.name = "light", .body = RigidbodyType2D::Dynamic});
    Thing heavy = Make(
        s, {.name = "heavy", .position = {5, 0}, .size = {0.5f, 0.5f}, .body = RigidbodyType2D::Dynamic});
    heavy.body->SetMass(4);  // whatever its area
    light.body->AddForce({2, 0}, ForceMode2D::Impulse);
    heavy.body->AddForce({2, 0}, ForceMode2D::Impulse);
    // An impulse changes the velocity by impulse / mass at once, without a step: 2 / 1 = 2 for the
    // light box and 2 / 4 = 0.5 for the heavy one.
    EXPECT_NEAR(light.body->velocity().x, 2, 1e-5);
    EXPECT_NEAR(heavy.body->velocity().x, 0.5f, 1e-5);

    light.body->SetVelocity({});
    light.body->AddForce({0, 50});  // 50 N on 1 kg over one 0.02 s step
    Steps(s, 1);
    EXPECT_NEAR(light.body->velocity().y, 1.0f, 1e-4);
}

TEST_F(Bodies, FreezeRotationKeepsABoxUpright) {
    Thing spun = Make(s, {.name = "spun", .body = RigidbodyType2D::Dynamic});
    Thing frozen = Make(s, {.name = "frozen", .position = {5, 0}, .body = RigidbodyType2D::Dynamic});
    frozen.body->SetFreezeRotation(true);
    spun.body->AddTorque(5, ForceMode2D::Impulse);
    frozen.body->AddTorque(5, ForceMode2D::Impulse);
    Steps(s, 5);
    EXPECT_GT(std::fabs(spun.go->transform()->rotation()), 1.0f);
    EXPECT_EQ(frozen.go->transform()->rotation(), 0.0f);
}

TEST_F(Bodies, KinematicMovePositionArrivesInOneStepAndEntersTriggers) {
    Thing zone = Make(s, {.name = "zone", .position = {1.5f, 0}, .trigger = true});
    Thing lift = Make(s, {.name = "lift", .body = RigidbodyType2D::Kinematic});
    lift.body->SetVelocity({0, 0.5f});
    lift.body->MovePosition({1.5f, 0});
    Steps(s, 1);
    EXPECT_NEAR(lift.go->transform()->position().x, 1.5f, 1e-4);
    EXPECT_EQ(lift.body->velocity(), (Vec2{0, 0.5f}));  // the move leaves the body's own velocity alone
    // Summary must equal this one entry, so the lift entered during the very step that moved it,
    // with no second event.
    EXPECT_EQ(zone.probe->Summary(), "TriggerEnter:lift");
    // Farther than Box2D sweeps in one step: it still arrives.
    lift.body->SetVelocity({});
    lift.body->MovePosition({10, 0});
    Steps(s, 1);
    EXPECT_NEAR(lift.go->transform()->position().x, 10, 1e-4);
    EXPECT_EQ(zone.probe->Last(), "TriggerExit:lift");
}

TEST_F(Bodies, DeactivationRemovesTheBodyAtOnceAndKeepsItsVelocity) {
    Thing ball = Make(s, {.name = "ball", .circle = true, .body = RigidbodyType2D::Dynamic});
    ball.body->SetVelocity({1, 0});
    Steps(s, 1);
    int bodies = world->bodyCount();
    ball.go->SetActive(false);
    // The count drops before any step runs, and the query below finds nothing at the spot, so
    // removal does not wait for the next sync.
    EXPECT_EQ(world->bodyCount(), bodies - 1);
    EXPECT_EQ(world->OverlapPoint(ball.go->transform()->position().xy()), nullptr);
    Vec3 parked = ball.go->transform()->position();
    Steps(s, 5);
    EXPECT_EQ(ball.go->transform()->position(), parked);

    ball.go->SetActive(true);
    EXPECT_EQ(world->bodyCount(), bodies);
    // The body left the world and came back, so its velocity must have been kept meanwhile and put
    // back on.
    EXPECT_NEAR(ball.body->velocity().x, 1, 1e-5);
    Steps(s, 1);
    EXPECT_GT(ball.go->transform()->position().x, parked.x);
}

TEST_F(Bodies, NotSimulatedBodiesNeitherMoveNorTouch) {
    Thing zone = Make(s, {.name = "zone", .trigger = true});
    Thing ball =
        Make(s, {.name = "ball", .circle = true, .body = RigidbodyType2D::Dynamic, .gravityScale = 1});
    Steps(s, 1);
    ball.body->SetSimulated(false);
    // The exit arrives from SetSimulated itself, while the enter further down is checked after a
    // step. The ball has fallen only a little by then and still lies in the zone.
    EXPECT_EQ(zone.probe->Last(), "TriggerExit:ball");
    Vec3 at = ball.go->transform()->position();
    Steps(s, 5);
    EXPECT_EQ(ball.go->transform()->position(), at);
    EXPECT_EQ(world->OverlapPoint(at.xy()), zone.collider);  // only the zone remains
    ball.body->SetSimulated(true);
    Steps(s, 1);
    EXPECT_EQ(zone.probe->Last(), "TriggerEnter:ball");
}

TEST_F(Bodies, DisablingTheBodyComponentLeavesAStaticCollider) {
    Thing box =
        Make(s, {.name = "box", .position = {0, 5}, .body = RigidbodyType2D::Dynamic, .gravityScale = 1});
    Steps(s, 5);
    box.body->SetEnabled(false);
    // Unlike SetSimulated(false), which takes the shape out of queries, disabling the component
    // leaves the collider in the world as a static one: it loses its body at once, stays where it
    // is and is still hit.
    EXPECT_EQ(box.collider->attachedRigidbody(), nullptr);
    Vec3 at = box.go->transform()->position();
    Steps(s, 5);
    EXPECT_EQ(box.go->transform()->position(), at);
    EXPECT_EQ(world->OverlapPoint(at.xy()), box.collider);
    box.body->SetEnabled(true);
    EXPECT_EQ(box.collider->attachedRigidbody(), box.body);
    Steps(s, 5);
    EXPECT_LT(box.go->transform()->position().y, at.y);
}

TEST_F(Bodies, ChildCollidersRideTheParentBody) {
    GameObject* cart = s.CreateObject("cart");
    auto* rb = cart->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    GameObject* wheel = s.CreateObject("wheel", cart->transform());
    wheel->transform()->SetLocalPosition({1, 0, 0});
    auto* circle = wheel->AddComponent<CircleCollider2D>(0.25f);
    EXPECT_EQ(circle->attachedRigidbody(), rb);
    rb->SetVelocity({1, 0});
    Steps(s, 50);  // one second
    // The cart has gone 50 * 0.02 * 1 = 1 unit and the wheel sits 1 ahead of it, hence 2.
    EXPECT_NEAR(circle->bounds().center.x, 2, 1e-3);
    EXPECT_NEAR(wheel->transform()->position().x, 2, 1e-3);

    // Moving the child inside its parent moves the shape on the body.
    wheel->transform()->SetLocalPosition({-1, 0, 0});
    Steps(s, 1);
    // The cart stands at 1 and the wheel's new offset is -1, which gives 0; the step in between
    // adds 0.02 while the body moves on.
    EXPECT_NEAR(circle->bounds().center.x, 0.02f, 1e-3);
}

TEST_F(Bodies, ReparentingACollidersObjectHandsItToTheNewBody) {
    GameObject* cart = s.CreateObject("cart");
    auto* rb = cart->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    Thing crate = Make(s, {.name = "crate", .position = {3, 0}});
    EXPECT_EQ(crate.collider->attachedRigidbody(), nullptr);
    // SetParent keeps the world position, so the crate stays at 3 and ends at 4 after a second on
    // the cart.
    crate.go->transform()->SetParent(cart->transform());
    Steps(s, 1);
    EXPECT_EQ(crate.collider->attachedRigidbody(), rb);
    rb->SetVelocity({1, 0});
    Steps(s, 50);
    EXPECT_NEAR(crate.collider->bounds().center.x, 4, 1e-3);
    crate.go->transform()->SetParent(nullptr);
    Steps(s, 1);
    EXPECT_EQ(crate.collider->attachedRigidbody(), nullptr);
}

TEST_F(Bodies, AddingABodyLaterTakesOverTheStaticCollider) {
    GameObject* crate = s.CreateObject("crate");
    crate->transform()->SetPosition(Vec2{0, 5});
    auto* box = crate->AddComponent<BoxCollider2D>();
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    auto* rb = crate->AddComponent<Rigidbody2D>();
    EXPECT_EQ(box->attachedRigidbody(), rb);
    Steps(s, 10);
    EXPECT_LT(crate->transform()->position().y, 5);
    EXPECT_NEAR(box->bounds().center.y, crate->transform()->position().y, 1e-5);
}

// Collider sizes follow the lossy scale; a negative x scale mirrors the offset.
struct ScaleCase {
    Vec3 parentScale;
    Vec3 scale;
    Vec2 offset;
    Vec2 wantCenter;
    // Sizes stay positive under a negative scale; only the centre changes side.
    Vec2 wantSize;
};

// Bodies is already a gtest Test, so the parameter comes through WithParamInterface; TestWithParam
// would bring in a second Test base.
class ColliderScale : public Bodies, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ColliderScale, BoundsFollowLossyScale) {
    const ScaleCase& c = GetParam();
    GameObject* parent = s.CreateObject("parent");
    parent->transform()->SetLocalScale(c.parentScale);
    GameObject* go = s.CreateObject("box", parent->transform());
    go->transform()->SetLocalScale(c.scale);
    auto* box = go->AddComponent<BoxCollider2D>(Vec2{2, 1});
    box->SetOffset(c.offset);
    Bounds2D b = box->bounds();
    EXPECT_NEAR(b.center.x, c.wantCenter.x, 1e-4);
    EXPECT_NEAR(b.center.y, c.wantCenter.y, 1e-4);
    EXPECT_NEAR(b.size.x, c.wantSize.x, 1e-4);
    EXPECT_NEAR(b.size.y, c.wantSize.y, 1e-4);
}

// In the fourth case the parent's -2 doubles and mirrors x: offset 0.5 goes to -1 and width 2 to
// 4. In the last, y is scaled by 0.5 * -1 = -0.5, so offset 1 goes to -0.5 and height 1 to 0.5.
INSTANTIATE_TEST_SUITE_P(Cases, ColliderScale,
                         ::testing::Values(ScaleCase{{1, 1, 1}, {1, 1, 1}, {1, 0}, {1, 0}, {2, 1}},
                                           ScaleCase{{1, 1, 1}, {2, 3, 1}, {1, 1}, {2, 3}, {4, 3}},
                                           ScaleCase{{1, 1, 1}, {-1, 1, 1}, {1, 0}, {-1, 0}, {2, 1}},
                                           ScaleCase{{-2, 1, 1}, {1, 1, 1}, {0.5f, 0}, {-1, 0}, {4, 1}},
                                           ScaleCase{
                                               {0.5f, 0.5f, 1}, {1, -1, 1}, {0, 1}, {0, -0.5f}, {1, 0.5f}}));

TEST_F(Bodies, ScaleChangesAtRunTimeRebuildTheShape) {
    Thing box = Make(s, {.name = "box"});
    box.go->transform()->SetLocalScale({3, 1, 1});
    Steps(s, 1);
    EXPECT_NEAR(box.collider->bounds().size.x, 3, 1e-4);
    static_cast<BoxCollider2D*>(box.collider)->SetSize({2, 2});
    // The new width is scaled at once, without a step: 2 * 3 = 6. The cast holds because Make gave
    // this object a box, not a circle.
    EXPECT_NEAR(box.collider->bounds().size.x, 6, 1e-4);
    EXPECT_NEAR(box.collider->bounds().size.y, 2, 1e-4);
}

TEST_F(Bodies, SceneClearLeavesAnEmptyUsableWorld) {
    Make(s, {.name = "zone", .trigger = true});
    Make(s, {.name = "ball", .circle = true, .body = RigidbodyType2D::Dynamic});
    Steps(s, 2);
    s.Clear();
    // world is used after Clear, so the system itself has to survive while its bodies and touching
    // pairs go.
    EXPECT_EQ(world->bodyCount(), 0);
    EXPECT_EQ(world->touchingPairCount(), 0);
    Thing zone = Make(s, {.name = "zone2", .trigger = true});
    Make(s, {.name = "ball2", .circle = true, .body = RigidbodyType2D::Dynamic});
    Steps(s, 1);
    EXPECT_EQ(zone.probe->Summary(), "TriggerEnter:ball2");
}

}  // namespace
