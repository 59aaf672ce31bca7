// The backdrops under a stage: their solid base is the camera's background, so the
// frame fills the screen once for it rather than twice.
#include <functional>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/world/BackGround.h"
#include "tests/game/flow/GameFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

TEST_F(GameFixture, AShownBackdropPaintsTheCameraBackgroundInsteadOfAnOpaqueLayer) {
    scene.AddSystem<ember::Renderer>(scene);
    ember::Camera* cam = gm->gameCamera;
    ASSERT_NE(cam, nullptr);
    const ember::Color before = cam->backgroundColor;
    for (int i = 0; i < 3; ++i) {
        ember::GameObject* root = gm->BackGrounds[size_t(i)];
        ASSERT_NE(root, nullptr);
        const BackGround* bg = root->GetComponent<BackGround>();
        root->SetActive(true);
        Frames(1);
        EXPECT_EQ(cam->backgroundColor, bg->baseColor) << root->name();
        EXPECT_EQ(bg->baseColor.a, 1.0f) << root->name();
        std::function<void(ember::Transform*)> walk = [&](ember::Transform* t) {
            // Opaque art is fine as long as it cannot cover the whole view at its depth.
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
    }
}
