// The physics syncs visit only the transforms that changed since the last one. These
// cases are the ways a change can reach a body or shape without a write on the
// object itself, or after a query already took the object's change in the same frame.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "tests/engine/physics/PhysicsTestScene.h"

using namespace ember;
using namespace ember::test;

namespace {

class ChangedTransforms : public ::testing::Test {
protected:
    Scene s;
    PhysicsWorld* world = s.AddSystem<PhysicsWorld>();
};

struct ReachCase {
    const char* name;
    // Builds the scene; returns the collider the change must reach.
    std::function<Collider2D*(Scene&)> build;
    // Makes the change (a query may run in between); the step follows.
    std::function<void(Scene&, PhysicsWorld&)> change;
    Vec2 wantCenter;
    Vec2 wantSize;
};

class ChangeReachesTheShape : public ChangedTransforms, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(ChangeReachesTheShape, ByTheNextStep) {
    const ReachCase& c = GetParam();
    Collider2D* target = c.build(s);
    Steps(s, 2);
    c.change(s, *world);
    Steps(s, 1);
    const Bounds2D b = target->bounds();
    EXPECT_NEAR(b.center.x, c.wantCenter.x, 1e-4) << c.name;
    EXPECT_NEAR(b.center.y, c.wantCenter.y, 1e-4) << c.name;
    EXPECT_NEAR(b.size.x, c.wantSize.x, 1e-4) << c.name;
    EXPECT_NEAR(b.size.y, c.wantSize.y, 1e-4) << c.name;
}

GameObject* Named(Scene& s, const char* name) {
    for (GameObject* g : s.objects())
        if (g->name() == name) return g;
    return nullptr;
}

// A static collider under a parent that has no physics of its own.
Collider2D* StaticUnderAPlainParent(Scene& s) {
    GameObject* parent = s.CreateObject("parent");
    GameObject* child = s.CreateObject("child", parent->transform());
    child->transform()->SetLocalPosition({1, 0, 0});
    return child->AddComponent<BoxCollider2D>(Vec2{1, 1});
}

// A collider on a grandchild of a kinematic body.
Collider2D* ShapeDeepOnABody(Scene& s) {
    GameObject* cart = s.CreateObject("cart");
    cart->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    GameObject* arm = s.CreateObject("arm", cart->transform());
    GameObject* hand = s.CreateObject("hand", arm->transform());
    hand->transform()->SetLocalPosition({1, 0, 0});
    return hand->AddComponent<BoxCollider2D>(Vec2{1, 1});
}

Collider2D* DynamicBox(Scene& s) {
    return Make(s, {.name = "box", .body = RigidbodyType2D::Dynamic}).collider;
}

const ReachCase kReach[] = {
    {"a plain parent moved",
     StaticUnderAPlainParent,
     [](Scene& s, PhysicsWorld&) {
         Named(s, "parent")->transform()->SetPosition(Vec2{5, 2});
     },
     {6, 2},
     {1, 1}},
    {"a plain parent turned",
     StaticUnderAPlainParent,
     [](Scene& s, PhysicsWorld&) { Named(s, "parent")->transform()->SetRotation(90); },
     {0, 1},
     {1, 1}},
    {"moved again after a query read it",
     StaticUnderAPlainParent,
     [](Scene& s, PhysicsWorld& w) {
         Named(s, "parent")->transform()->SetPosition(Vec2{5, 0});
         EXPECT_NE(w.OverlapPoint({6, 0}), nullptr);
         Named(s, "parent")->transform()->SetPosition(Vec2{9, 0});
     },
     {10, 0},
     {1, 1}},
    {"a middle object scaled on a body",
     ShapeDeepOnABody,
     [](Scene& s, PhysicsWorld&) {
         Named(s, "arm")->transform()->SetLocalScale({2, 3, 1});
     },
     {2, 0},
     {2, 3}},
    {"a middle object moved on a body, a query before the step",
     ShapeDeepOnABody,
     [](Scene& s, PhysicsWorld& w) {
         Named(s, "arm")->transform()->SetLocalPosition({0, 4, 0});
         w.OverlapPoint({0, 0});
     },
     {1, 4},
     {1, 1}},
    {"a body moved by game code just after its step",
     DynamicBox,
     [](Scene& s, PhysicsWorld&) {
         Named(s, "box")->transform()->SetPosition(Vec2{-3, 7});
     },
     {-3, 7},
     {1, 1}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ChangeReachesTheShape, ::testing::ValuesIn(kReach),
                         [](const ::testing::TestParamInfo<ReachCase>& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(ChangedTransforms, ObjectsDestroyedWithChangesPendingLeaveNothingBehind) {
    // A moved object, a body with a move asked for and a shape waiting for its check
    // all go before the step that would visit them; their memory is reused at once.
    Thing moved = Make(s, {.name = "moved"});
    Thing mover = Make(s, {.name = "mover", .body = RigidbodyType2D::Kinematic});
    GameObject* cart = s.CreateObject("cart");
    cart->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    GameObject* wheel = s.CreateObject("wheel", cart->transform());
    wheel->AddComponent<CircleCollider2D>(0.5f);
    Steps(s, 1);
    moved.go->transform()->SetPosition(Vec2{3, 0});
    mover.body->MovePosition({1, 1});
    wheel->transform()->SetLocalPosition({0, 2, 0});
    world->OverlapPoint({0, 0});  // takes the wheel's move; its shape waits for the step
    s.Destroy(moved.go);
    s.Destroy(mover.go);
    s.Destroy(wheel);
    s.Frame(0);  // the end of this frame frees them
    for (int i = 0; i < 8; ++i) Make(s, {.name = "new", .position = {float(i), 0}});
    Thing last = Make(s, {.name = "last", .position = {0, 9}, .body = RigidbodyType2D::Dynamic});
    last.go->transform()->SetPosition(Vec2{0, 8});
    Steps(s, 2);
    EXPECT_EQ(world->OverlapPoint({0, 8}), last.collider);
    EXPECT_EQ(world->bodyCount(), 1 + 8 + 1);  // the cart, the eight statics and last
}

TEST_F(ChangedTransforms, AClearWithChangesWaitingLeavesAWorldThatSyncsTheNextScene) {
    Thing box = Make(s, {.name = "box", .body = RigidbodyType2D::Dynamic});
    Thing wall = Make(s, {.name = "wall", .position = {5, 0}});
    Steps(s, 1);
    box.go->transform()->SetPosition(Vec2{1, 1});
    wall.go->transform()->SetPosition(Vec2{6, 0});
    s.Clear();  // frees both while they wait for a sync
    Thing again = Make(s, {.name = "again", .body = RigidbodyType2D::Dynamic});
    Steps(s, 1);
    again.go->transform()->SetPosition(Vec2{-4, 2});
    Steps(s, 1);
    EXPECT_EQ(world->OverlapPoint({-4, 2}), again.collider);
    EXPECT_EQ(world->bodyCount(), 1);
}

TEST_F(ChangedTransforms, ABodyUnderAMovingBodyFollowsItsParent) {
    // The step's own write of the parent's pose moves the child's transform too.
    GameObject* cart = s.CreateObject("cart");
    auto* rb = cart->AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic);
    rb->SetGravityScale(0);
    cart->AddComponent<BoxCollider2D>(Vec2{1, 1});
    GameObject* rider = s.CreateObject("rider", cart->transform());
    rider->transform()->SetLocalPosition({2, 0, 0});
    rider->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    auto* seat = rider->AddComponent<CircleCollider2D>(0.25f);
    rb->SetVelocity({50, 0});  // one unit a step
    Steps(s, 2);
    EXPECT_EQ(world->OverlapPoint({4, 0}), seat);
}

TEST_F(ChangedTransforms, ALayerChangeAloneRefiltersBeforeTheStep) {
    // Nothing moves: only the layer tells the step that the pair may no longer touch.
    Thing zone = Make(s, {.name = "zone", .size = {4, 4}, .trigger = true, .layer = 1});
    Thing ball = Make(s, {.name = "ball", .circle = true, .body = RigidbodyType2D::Dynamic, .layer = 2});
    Steps(s, 2);
    EXPECT_EQ(zone.probe->Last(), "TriggerStay:ball");
    world->SetLayerCollision(1, 3, false);
    ball.go->SetLayer(3);
    Steps(s, 1);
    EXPECT_EQ(zone.probe->Last(), "TriggerExit:ball");
}

// ---- kinematic bodies that follow their transforms ----

class FollowingBodies : public ChangedTransforms {
protected:
    // A platform and, resting on it, a box that only friction can move sideways.
    Thing platform = Make(s, {.name = "platform", .size = {6, 1}, .body = RigidbodyType2D::Kinematic});
    Thing box =
        Make(s, {.name = "box", .position = {0, 1}, .body = RigidbodyType2D::Dynamic, .gravityScale = 1});
};

TEST_F(FollowingBodies, TheBodyArrivesWhereTheTransformStandsAndStopsThere) {
    platform.body->SetFollowsTransform(true);
    Steps(s, 1);
    platform.go->transform()->SetPosition(Vec2{0.25f, 0.5f});
    platform.go->transform()->SetRotation(10);
    Steps(s, 1);
    // Swept there by velocity, not teleported; the transform keeps game code's values.
    EXPECT_NEAR(platform.body->velocity().x, 0.25f / 0.02f, 1e-3);
    EXPECT_NEAR(platform.body->velocity().y, 0.5f / 0.02f, 1e-3);
    EXPECT_NEAR(platform.body->angularVelocity(), 10 / 0.02f, 1e-2);
    EXPECT_NEAR(platform.body->position().x, 0.25f, 1e-6);
    EXPECT_NEAR(platform.body->position().y, 0.5f, 1e-6);
    EXPECT_NEAR(platform.body->rotation(), 10, 1e-4);
    EXPECT_EQ(platform.go->transform()->position(), (Vec3{0.25f, 0.5f, 0}));
    EXPECT_EQ(platform.go->transform()->rotation(), 10);
    // The transform stands still: the next step stops the body where it is.
    Steps(s, 1);
    EXPECT_EQ(platform.body->velocity(), (Vec2{0, 0}));
    EXPECT_EQ(platform.body->angularVelocity(), 0);
    EXPECT_NEAR(platform.body->position().x, 0.25f, 1e-6);
}

TEST_F(FollowingBodies, WhatRestsOnAFollowingBodyRidesWithItATeleportedOneSlidesAway) {
    struct Case {
        bool follows;
        float leastX, mostX;  // how far the crate goes while the deck goes one unit
    };
    // Friction takes a moment to catch the crate up: most of the way, never ahead.
    for (Case c : {Case{true, 0.8f, 1.0f}, Case{false, -0.02f, 0.02f}}) {
        Scene scene;
        scene.AddSystem<PhysicsWorld>();
        Thing deck = Make(scene, {.name = "deck", .size = {6, 1}, .body = RigidbodyType2D::Kinematic});
        Thing crate =
            Make(scene,
                 {.name = "crate", .position = {0, 1}, .body = RigidbodyType2D::Dynamic, .gravityScale = 1});
        deck.body->SetFollowsTransform(c.follows);
        Steps(scene, 60);  // the crate settles
        const float x0 = crate.go->transform()->position().x;
        for (int i = 0; i < 50; ++i) {  // one unit to the right over a second
            deck.go->transform()->Translate({0.02f, 0, 0});
            Steps(scene, 1);
        }
        const float moved = crate.go->transform()->position().x - x0;
        EXPECT_GE(moved, c.leastX) << c.follows;
        EXPECT_LE(moved, c.mostX) << c.follows;
    }
}

TEST_F(FollowingBodies, AFarJumpTeleportsAndAReturnFromThePoolStandsStill) {
    platform.body->SetFollowsTransform(true);
    Steps(s, 1);
    platform.go->transform()->SetPosition(Vec2{40, 0});  // farther than one step sweeps
    Steps(s, 1);
    EXPECT_EQ(platform.body->velocity(), (Vec2{0, 0}));
    EXPECT_EQ(platform.body->position(), (Vec2{40, 0}));
    // Switched off while moving, then back on where it stands: no velocity survives.
    platform.go->transform()->SetPosition(Vec2{40.5f, 0});
    Steps(s, 1);
    EXPECT_GT(platform.body->velocity().x, 0);
    platform.go->SetActive(false);
    platform.go->SetActive(true);
    Steps(s, 3);
    EXPECT_EQ(platform.body->velocity(), (Vec2{0, 0}));
    EXPECT_EQ(platform.body->position(), (Vec2{40.5f, 0}));
}

TEST_F(FollowingBodies, NoLongerFollowingTeleportsToTheTransform) {
    platform.body->SetFollowsTransform(true);
    platform.go->transform()->SetPosition(Vec2{1, 0});
    Steps(s, 1);
    platform.go->transform()->SetPosition(Vec2{2, 0});
    platform.body->SetFollowsTransform(false);
    Steps(s, 1);
    EXPECT_EQ(platform.body->velocity(), (Vec2{0, 0}));
    EXPECT_EQ(platform.body->position(), (Vec2{2, 0}));
}

}  // namespace
