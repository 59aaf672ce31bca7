/*
 * Checks that a scene can be built and its new object is active.
 */
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

using namespace ember;

TEST(Core, Builds) {
    Scene s;
    auto* g = s.CreateObject("a");
    EXPECT_TRUE(g->activeInHierarchy());
}
