#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Layers.h"
#include "tests/engine/physics/PhysicsTestScene.h"

using namespace ember;
using namespace ember::test;

namespace {

class Queries : public ::testing::Test {
protected:
    Scene s;
    PhysicsWorld* world = s.AddSystem<PhysicsWorld>();
    std::vector<Collider2D*> found;

    bool Found(const Thing& t) const {
        return std::find(found.begin(), found.end(), t.collider) != found.end();
    }
};

TEST_F(Queries, RotatedBoxWhoseBoundsOverlapButShapeDoesNot) {
    // A unit box turned 45 degrees: its AABB reaches x = 0.707, its corner points
    // along the axes, so a query box in the AABB's corner region misses the shape.
    Thing diamond = Make(s, {.name = "diamond"});
    diamond.go->transform()->SetRotation(45);
    EXPECT_EQ(world->OverlapBox({0.6f, 0.6f}, {0.2f, 0.2f}), nullptr);
    EXPECT_EQ(world->OverlapBox({0.6f, 0}, {0.2f, 0.2f}), diamond.collider);
    EXPECT_EQ(world->OverlapCircle({0.6f, 0.6f}, 0.1f), nullptr);
    EXPECT_EQ(world->OverlapPoint({0.6f, 0.6f}), nullptr);
    EXPECT_EQ(world->OverlapPoint({0.6f, 0}), diamond.collider);
    // A thin query box beside the diamond's upper right edge: laid along the edge it
    // stays clear (though its AABB overlaps), turned across the edge it crosses it.
    EXPECT_EQ(world->OverlapBox({0.45f, 0.45f}, {1.0f, 0.2f}, -45), nullptr);
    EXPECT_EQ(world->OverlapBox({0.45f, 0.45f}, {1.0f, 0.2f}, 45), diamond.collider);
}

TEST_F(Queries, GridCellQueryDoesNotFindTheNeighbouringBlocks) {
    // Blocks on a unit grid; a query the size of a cell, shrunk a hair, finds only its cell.
    Thing left = Make(s, {.name = "left", .position = {-1, 0}});
    Thing mid = Make(s, {.name = "mid"});
    Thing right = Make(s, {.name = "right", .position = {1, 0}});
    EXPECT_EQ(world->OverlapBox({0, 0}, {0.98f, 0.98f}, 0, Layers::kEverything, found), 1);
    EXPECT_TRUE(Found(mid));
    EXPECT_EQ(world->OverlapBox({2.5f, 0}, {0.98f, 0.98f}, 0, Layers::kEverything, found), 0);
    EXPECT_EQ(world->OverlapCircle({0, 1}, 0.495f, Layers::kEverything, found), 0);  // 5 mm above mid
    EXPECT_EQ(world->OverlapCircle({0.5f, 0}, 0.1f, Layers::kEverything, found), 2);
    EXPECT_TRUE(Found(mid) && Found(right));
    EXPECT_FALSE(Found(left));
}

TEST_F(Queries, LayerMasksAndTriggers) {
    int other = Layers::NameToLayer("OtherFilter");
    int playerOnly = Layers::NameToLayer("PlayerOnlyFilter");
    Thing plain = Make(s, {.name = "plain"});
    Thing filtered = Make(s, {.name = "filtered", .layer = other});
    Thing sensor = Make(s, {.name = "sensor", .trigger = true, .layer = playerOnly});

    EXPECT_EQ(world->OverlapCircle({0, 0}, 0.2f, Layers::kEverything, found), 3);
    EXPECT_EQ(world->OverlapCircle({0, 0}, 0.2f, Layers::Mask("OtherFilter"), found), 1);
    EXPECT_TRUE(Found(filtered));
    EXPECT_EQ(world->OverlapBox({0, 0}, {1, 1}, 0,
                                Layers::Mask("OtherFilter") | Layers::Mask("PlayerOnlyFilter"), found),
              2);
    EXPECT_FALSE(Found(plain));
    EXPECT_EQ(world->OverlapPoint({0, 0}, 1u << Layers::kDefault, found), 1);
    EXPECT_TRUE(Found(plain));

    EXPECT_EQ(world->OverlapCircle({0, 0}, 0.2f, QueryFilter::Solids(), found), 2);
    EXPECT_FALSE(Found(sensor));
    // The filter belongs to its query: the next one sees triggers again.
    EXPECT_EQ(world->OverlapCircle({0, 0}, 0.2f, Layers::kEverything, found), 3);
    EXPECT_EQ(world->OverlapPoint({0, 0}, QueryFilter::Solids(Layers::Mask("PlayerOnlyFilter"))), nullptr);
    EXPECT_EQ(world->OverlapPoint({0, 0}, Layers::Mask("PlayerOnlyFilter")), sensor.collider);

    // A layer change applies to the next query.
    plain.go->SetLayer(other);
    EXPECT_EQ(world->OverlapCircle({0, 0}, 0.2f, Layers::Mask("OtherFilter"), found), 2);
}

TEST_F(Queries, DisabledCollidersAreNotFound) {
    Thing box = Make(s, {.name = "box"});
    box.collider->SetEnabled(false);
    EXPECT_EQ(world->OverlapPoint({0, 0}), nullptr);
    EXPECT_EQ(box.collider->bounds().size, (Vec2{}));
    box.collider->SetEnabled(true);
    EXPECT_EQ(world->OverlapPoint({0, 0}), box.collider);
}

TEST_F(Queries, RaycastReturnsTheNearestHitOnTheMask) {
    int other = Layers::NameToLayer("OtherFilter");
    Make(s, {.name = "far", .position = {6, 0}});
    Thing nearWall = Make(s, {.name = "near", .position = {3, 0}, .layer = other});
    RaycastHit2D hit = world->Raycast({0, 0}, {2, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, nearWall.collider);
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-4);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4);
    EXPECT_NEAR(hit.normal.x, -1, 1e-4);

    RaycastHit2D masked = world->Raycast({0, 0}, {1, 0}, 10, 1u << Layers::kDefault);
    ASSERT_TRUE(masked);
    EXPECT_EQ(masked.collider->gameObject()->name(), "far");
    EXPECT_FALSE(world->Raycast({0, 0}, {1, 0}, 2));
    EXPECT_FALSE(world->Raycast({0, 0}, {0, 1}, 10));
}

TEST_F(Queries, EveryKindOfMoveBetweenTwoQueriesIsSeenByTheSecond) {
    // Queries skip their sync while no transform changed since the last one; each
    // way of moving a collider, with or without a body, must still reach the next query.
    struct Row {
        const char* name;
        bool body;
        void (*move)(GameObject* thing, GameObject* holder);
    } rows[] = {
        {"SetPosition", false,
         [](GameObject* g, GameObject*) {
             g->transform()->SetPosition(Vec2{4, 0});
         }},
        {"SetLocalPosition", true,
         [](GameObject* g, GameObject*) {
             g->transform()->SetLocalPosition(Vec3{4, 0, 0});
         }},
        {"the holder moves", false,
         [](GameObject*, GameObject* h) {
             h->transform()->SetLocalPosition(Vec3{4, 0, 0});
         }},
        {"the holder turns", true, [](GameObject*, GameObject* h) { h->transform()->Rotate(180); }},
        {"a new holder", false,
         [](GameObject* g, GameObject* h) {
             h->transform()->SetParent(nullptr);
             GameObject* moved = g->scene().CreateObject("moved");
             moved->transform()->SetPosition(Vec2{6, 0});
             g->transform()->SetParent(moved->transform(), false);
         }},
    };
    for (const Row& r : rows) {
        GameObject* holder = s.CreateObject("holder");
        // The thing sits 2 to the left of its holder: turning the holder half round puts it at 2.
        Thing t = Make(s, {.name = r.name,
                           .position = {-2, 0},
                           .body = r.body ? std::optional(RigidbodyType2D::Kinematic) : std::nullopt});
        t.go->transform()->SetParent(holder->transform());
        holder->transform()->SetPosition(Vec2{2, 0});
        ASSERT_EQ(world->OverlapPoint({0, 0}), t.collider) << r.name;
        ASSERT_EQ(world->OverlapPoint({0, 0}), t.collider) << r.name;  // nothing moved in between
        r.move(t.go, holder);
        const Vec2 now = t.go->transform()->position().xy();
        EXPECT_EQ(world->OverlapPoint(now), t.collider) << r.name;
        EXPECT_EQ(world->OverlapPoint({0, 0}), nullptr) << r.name;
        s.DestroyImmediate(t.go);
        s.DestroyImmediate(holder);
    }
}

TEST_F(Queries, SolidHitPassesThroughTriggers) {
    // What particles bounce off: a trigger in front of a wall lets the segment through.
    Make(s, {.name = "zone", .position = {2, 0}, .trigger = true});
    Make(s, {.name = "wall", .position = {5, 0}});
    Vec2 point, normal;
    ASSERT_TRUE(world->SolidHit({0, 0}, {8, 0}, point, normal));
    EXPECT_NEAR(point.x, 4.5f, 1e-4);
    EXPECT_NEAR(normal.x, -1, 1e-4);
    EXPECT_FALSE(world->SolidHit({0, 0}, {4, 0}, point, normal));
    EXPECT_FALSE(world->SolidHit({0, 0}, {0, 0}, point, normal));
    // A plain ray still stops at the trigger.
    EXPECT_EQ(world->Raycast({0, 0}, {1, 0}, 8).collider->gameObject()->name(), "zone");
}

TEST_F(Queries, QueriesSeeTransformsMovedThisFrame) {
    Thing box = Make(s, {.name = "box"});
    box.go->transform()->SetPosition(Vec2{10, 0});
    EXPECT_EQ(world->OverlapPoint({10, 0}), box.collider);
    EXPECT_EQ(world->OverlapPoint({0, 0}), nullptr);
}

}  // namespace
