// Weak handles: they reach the object only during the use they were taken in, and
// never reach a freed object.
#include <gtest/gtest.h>

#include "engine/core/ObjectHandle.h"
#include "engine/core/Scene.h"

using namespace ember;

namespace {

TEST(ObjectHandle, ReachesTheObjectDuringTheUseItWasTakenIn) {
    Scene scene;
    GameObject* g = scene.CreateObject("thing");
    const ObjectHandle h(g);
    EXPECT_EQ(h.Get(), g);
    EXPECT_EQ(ObjectHandle(nullptr).Get(), nullptr);
    EXPECT_EQ(ObjectHandle().Get(), nullptr);
}

TEST(ObjectHandle, ASwitchedOffObjectIsGoneForGoodEvenWhenItComesBack) {
    // A pooled object that comes back out is someone else: the old handle stays empty,
    // and so does one whose object went off with its parent.
    Scene scene;
    GameObject* parent = scene.CreateObject("parent");
    GameObject* child = scene.CreateObject("child", parent->transform());
    const ObjectHandle self(parent), byParent(child);
    parent->SetActive(false);
    EXPECT_EQ(self.Get(), nullptr);
    EXPECT_EQ(byParent.Get(), nullptr);
    parent->SetActive(true);
    EXPECT_EQ(self.Get(), nullptr);
    EXPECT_EQ(byParent.Get(), nullptr);
    EXPECT_EQ(ObjectHandle(parent).Get(), parent) << "a handle taken in the new use reaches it";
}

TEST(ObjectHandle, ADestroyedObjectIsNeverReachedNorIsItsMemory) {
    Scene scene;
    GameObject* g = scene.CreateObject("thing");
    GameObject* child = scene.CreateObject("child", g->transform());
    const ObjectHandle h(g), c(child);
    scene.Destroy(g);
    EXPECT_EQ(h.Get(), nullptr) << "already out once destruction is asked for";
    scene.Frame(1.0f / 121);
    EXPECT_EQ(h.Get(), nullptr);
    EXPECT_EQ(c.Get(), nullptr);
    const ObjectHandle copy = h;
    EXPECT_FALSE(copy);
}

}  // namespace
