// The backdrops under a stage: an opaque soft far layer covers the view, so the
// camera does not fill under it and the frame fills the screen once for it.
#include <functional>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftLayer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/world/BackGround.h"
#include "tests/game/flow/GameFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

TEST_F(GameFixture, AShownBackdropCoversTheViewWithOneOpaqueLayerInPlaceOfTheCameraFill) {
    scene.AddSystem<ember::Renderer>(scene);
    ember::Camera* cam = gm->gameCamera;
    ASSERT_NE(cam, nullptr);
    const ember::Color before = cam->backgroundColor;
    ASSERT_TRUE(cam->clearBackground);
    for (int i = 0; i < 3; ++i) {
        ember::GameObject* root = gm->BackGrounds[size_t(i)];
        ASSERT_NE(root, nullptr);
        const BackGround* bg = root->GetComponent<BackGround>();
        root->SetActive(true);
        Frames(1);
        EXPECT_EQ(cam->backgroundColor, bg->baseColor) << root->name();
        EXPECT_EQ(bg->baseColor.a, 1.0f) << root->name();
        ASSERT_NE(bg->farLayer, nullptr) << root->name();
        EXPECT_TRUE(bg->farLayer->isActiveAndEnabled()) << root->name();
        EXPECT_EQ(bg->farLayer->base, bg->baseColor) << root->name();
        EXPECT_FALSE(cam->clearBackground) << root->name();
        std::function<void(ember::Transform*)> walk = [&](ember::Transform* t) {
            // Other opaque art is fine as long as it cannot cover the whole view at its depth.
            auto* r = t->gameObject()->GetComponent<ember::SpriteRenderer>();
            if (r && r->color.a >= 1.0f) {
                const float z = t->position().z;
                const ember::Rect view = cam->View(1280, 720).VisibleRect(z);
                EXPECT_FALSE(r->size.x >= view.w && r->size.y >= view.h)
                    << root->name() << "/" << t->gameObject()->name() << " covers the camera's background";
            }
            for (ember::Transform* c : t->children()) walk(c);
        };
        walk(root->transform());
        root->SetActive(false);
        EXPECT_EQ(cam->backgroundColor, before) << root->name();
        EXPECT_TRUE(cam->clearBackground) << root->name();
    }
}
