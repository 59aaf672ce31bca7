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

}  // namespace
