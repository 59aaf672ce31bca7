// The overlay is installed once per scene whichever comes first, it or the event
// system (which installs it too): two would draw every canvas twice.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIOverlay.h"

using namespace ember;

namespace {

int Overlays(const Scene& scene) {
    int n = 0;
    for (const auto& s : scene.systems())
        if (dynamic_cast<const UIOverlay*>(s.get())) ++n;
    return n;
}

TEST(UIOverlayInstall, OnceWhicheverComesFirst) {
    for (bool overlayFirst : {true, false}) {
        Scene scene;
        scene.AddSystem<Renderer>(scene);
        if (overlayFirst) {
            UIOverlay* o = UIOverlay::Install(scene);
            EXPECT_EQ(o, scene.GetSystem<UIOverlay>());
            EventSystem::Get(scene);
        } else {
            EventSystem::Get(scene);
            UIOverlay::Install(scene);
        }
        UIOverlay::Install(scene);
        EXPECT_EQ(Overlays(scene), 1) << (overlayFirst ? "overlay first" : "event system first");
    }
}

}  // namespace
