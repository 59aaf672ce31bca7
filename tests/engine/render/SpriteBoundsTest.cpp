/*
 * Checks that a sprite's world bounds stay right when something they depend on changes after they
 * have been read. Each case builds a new rig, reads the bounds, applies one change and compares
 * the result with a twin made from the final pose. Every case runs a second time with the
 * transform's position read in between, since that read could use up a sign of change the bounds
 * still need. The bounds must also differ from the first reading, so a change without effect
 * cannot pass.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"

using namespace ember;

namespace {

// A sprite under a parent, whose bounds were read once so any kept answer is in
// place, and a twin that has never been asked: after a change both must agree.
struct Rig {
    Scene scene;
    // The two regions differ in both width and height, so swapping sprites changes the bounds.
    Sprite wide, tall;
    GameObject* parent = nullptr;
    GameObject* other = nullptr;
    SpriteRenderer* sprite = nullptr;
    Rig() {
        wide.region = {0, 0, 128, 64};
        tall.region = {0, 0, 32, 96};
        parent = scene.CreateObject("parent");
        other = scene.CreateObject("other");
        // Its pose differs from the first parent's, so a sprite moved here with its local offset
        // of 0.5 kept goes from x = 1.5 to about 5.43.
        other->transform()->SetPosition(Vec3{5, -2, 0});
        other->transform()->SetLocalRotation(30);
        parent->transform()->SetPosition(Vec3{1, 2, 0});
        GameObject* g = scene.CreateObject("sprite", parent->transform());
        // Off the parent's origin, so that turning or mirroring the parent moves the sprite: the
        // mirror takes x from 1 + 0.5 to 1 - 0.5.
        g->transform()->SetLocalPosition(Vec3{0.5f, 0, 0});
        sprite = g->AddComponent<SpriteRenderer>(&wide);
    }
};

// The twin has no parent, so its local scale can take the world scale directly. One position,
// rotation and scale cannot express skew, so a case that turns the sprite under an unevenly scaled
// parent would not be matched here.
WorldBounds Fresh(const SpriteRenderer& s) {
    Scene scene;
    const Transform* t = s.transform();
    GameObject* g = scene.CreateObject("twin");
    g->transform()->SetPosition(t->position());
    g->transform()->SetRotation(t->rotation());
    g->transform()->SetLocalScale(t->lossyScale());
    auto* twin = g->AddComponent<SpriteRenderer>(s.sprite);
    twin->size = s.size;
    WorldBounds b;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(twin->GetWorldBounds(b));
    return b;
}

struct Change {
    const char* name;
    std::function<void(Rig&)> apply;
};

}  // namespace

TEST(SpriteBounds, FollowEveryChangeMadeAfterTheyWereRead) {
    const Change changes[] = {
        {"the object moves",
         [](Rig& r) {
             r.sprite->transform()->SetLocalPosition(Vec3{3, 1, 0});
         }},
        {"the object turns", [](Rig& r) { r.sprite->transform()->SetLocalRotation(45); }},
        {"the object is scaled",
         [](Rig& r) {
             r.sprite->transform()->SetLocalScale(Vec3{2, 0.5f, 1});
         }},
        {"the parent moves",
         [](Rig& r) {
             r.parent->transform()->SetPosition(Vec3{-4, 7, 0});
         }},
        {"the parent turns", [](Rig& r) { r.parent->transform()->SetLocalRotation(90); }},
        {"the parent mirrors",
         [](Rig& r) {
             r.parent->transform()->SetLocalScale(Vec3{-1, 1, 1});
         }},
        {"a new parent keeping the local pose",
         [](Rig& r) { r.sprite->transform()->SetParent(r.other->transform(), false); }},
        {"another sprite", [](Rig& r) { r.sprite->sprite = &r.tall; }},
        {"the sprite's pivot",
         [](Rig& r) {
             // Edits the sprite in place while the renderer's pointer stays the same, so comparing
             // pointers would miss it.
             r.wide.pivot = {0, 1};
         }},
        {"the sprite's region",
         [](Rig& r) {
             r.wide.region = {0, 0, 16, 16};
         }},
        {"a size of its own",
         [](Rig& r) {
             r.sprite->size = {3, 3};
         }},
        {"a change read twice",
         [](Rig& r) {
             // Reading between two moves checks that the second is noticed too: bounds kept from
             // the first would sit 7 units to the left.
             r.parent->transform()->SetPosition(Vec3{2, 2, 0});
             WorldBounds b;
             r.sprite->GetWorldBounds(b);
             r.parent->transform()->SetPosition(Vec3{9, 2, 0});
         }},
    };
    // Drawing or game code may read the moved transform before the bounds are asked for.
    for (bool readElsewhere : {false, true})
        for (const Change& c : changes) {
            SCOPED_TRACE(std::string(c.name) + (readElsewhere ? ", read elsewhere first" : ""));
            Rig r;
            WorldBounds before;
            ASSERT_TRUE(r.sprite->GetWorldBounds(before));
            c.apply(r);
            if (readElsewhere) (void)r.sprite->transform()->position();
            WorldBounds after;
            ASSERT_TRUE(r.sprite->GetWorldBounds(after));
            const WorldBounds want = Fresh(*r.sprite);
            EXPECT_FLOAT_EQ(after.rect.x, want.rect.x);
            EXPECT_FLOAT_EQ(after.rect.y, want.rect.y);
            EXPECT_FLOAT_EQ(after.rect.w, want.rect.w);
            EXPECT_FLOAT_EQ(after.rect.h, want.rect.h);
            // One differing field is enough, as a pure move leaves width and height alone.
            EXPECT_FALSE(after.rect.x == before.rect.x && after.rect.y == before.rect.y &&
                         after.rect.w == before.rect.w && after.rect.h == before.rect.h)
                << "the change moves the bounds";
        }
}
