/*
 * Checks that the world placement a transform caches stays equal to the one worked out from local
 * values up the parent chain. Each case builds a new chain, reads the leaf, makes one change and
 * compares both leaf and mid with a recomputed placement. A second test checks that the revision
 * number stays put when a setter is given the value already held.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Scene.h"

using namespace ember;

namespace {

// A three-level chain whose leaf's world placement has been read (and so cached)
// before each change above it.
struct Chain {
    // Must stay the first member: the transforms below are created through it in declaration
    // order, each one needing its parent before it.
    Scene scene;
    Transform* root = scene.CreateObject("root")->transform();
    Transform* mid = scene.CreateObject("mid", root)->transform();
    Transform* leaf = scene.CreateObject("leaf", mid)->transform();
    Chain() {
        root->SetLocalPosition({1, 2, 0});
        mid->SetLocalPosition({3, 0, 1});
        mid->SetLocalRotation(30);
        leaf->SetLocalPosition({0, 2, 0});
        leaf->SetLocalScale({2, 1, 1});
    }
};

// What the placement is by definition: the parent chain walked afresh.
void ExpectFresh(const Transform* t) {
    Vec3 p = t->parent() ? t->parent()->TransformPoint(t->localPosition()) : t->localPosition();
    float r = t->localRotation();
    Vec3 s = t->localScale();
    // Rotation adds up and scale multiplies from the leaf to the root. The sum is not wrapped, so
    // a local 30 under a parent at 180 must read 210.
    for (const Transform* a = t->parent(); a; a = a->parent()) {
        r += a->localRotation();
        s = {s.x * a->localScale().x, s.y * a->localScale().y, s.z * a->localScale().z};
    }
    EXPECT_EQ(t->position(), p);
    EXPECT_EQ(t->rotation(), r);
    EXPECT_EQ(t->lossyScale(), s);
}

TEST(TransformTest, CachedWorldPlacementFollowsEveryChangeAbove) {
    struct Case {
        const char* name;
        std::function<void(Chain&)> change;
        // Catches a change that did nothing, which the comparison with fresh values alone would
        // let pass. It is false only where mid is detached with its world pose kept.
        bool leafMoves = true;
    };
    const Case cases[] = {
        {"root moves",
         [](Chain& c) {
             c.root->SetPosition(Vec3{-4, 5, 0});
         }},
        {"root turns", [](Chain& c) { c.root->Rotate(90); }},
        {"root mirrors",
         [](Chain& c) {
             c.root->SetLocalScale({-1, 1, 1});
         }},
        {"mid turns", [](Chain& c) { c.mid->SetRotation(-45); }},
        {"mid moves to a new parent",
         [](Chain& c) {
             Transform* other = c.scene.CreateObject("other")->transform();
             other->SetLocalPosition({10, 0, 0});
             other->SetLocalRotation(180);
             c.mid->SetParent(other, false);
         }},
        {"mid leaves keeping its place", [](Chain& c) { c.mid->SetParent(nullptr, true); }, false},
        {"leaf placed in world space",
         [](Chain& c) {
             c.leaf->SetPosition(Vec3{7, 7, 0});
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Chain c;
        // This read fills the cache. Without it the leaf would first be computed after the change,
        // and a stale value could not show.
        const Vec3 before = c.leaf->position();
        k.change(c);
        ExpectFresh(c.leaf);
        ExpectFresh(c.mid);
        EXPECT_EQ(c.leaf->position() != before, k.leafMoves);
    }
}

TEST(TransformTest, RevisionGrowsOnlyWhenThePlacementMayHaveChanged) {
    Chain c;
    c.leaf->position();
    const uint32_t seen = c.leaf->worldRevision();
    c.leaf->SetLocalPosition(c.leaf->localPosition());  // the same value: nothing moved
    c.root->SetLocalRotation(c.root->localRotation());
    EXPECT_EQ(c.leaf->worldRevision(), seen);
    // Moves the root from (1, 2, 0) to the origin. The leaf's local values are untouched, yet its
    // revision must differ.
    c.root->SetLocalPosition({0, 0, 0});
    EXPECT_NE(c.leaf->worldRevision(), seen);
}

}  // namespace
