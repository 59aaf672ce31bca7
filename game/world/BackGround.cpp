#include "game/world/BackGround.h"

#include "engine/core/GameObject.h"
#include "game/world/FollowingCamera.h"

namespace emberstep {

void BackGround::FixedUpdate() {
    if (!mainCamera) return;
    // Measured from the rig object itself, which moves with the view.
    ember::Vec3 cam = mainCamera->transform()->position();
    const float halfX = kHorizontalPeriod / 2, halfY = kVerticalPeriod / 2;
    for (ember::GameObject* tile : HorizontalBackGrounds) {
        if (!tile) continue;
        ember::Vec3 p = tile->transform()->position();
        if (cam.x - p.x > halfX)
            p.x += kHorizontalPeriod;
        else if (cam.x - p.x < -halfX)
            p.x -= kHorizontalPeriod;
        tile->transform()->SetPosition(p);
    }
    for (ember::GameObject* tile : VerticalBackGrounds) {
        if (!tile) continue;
        ember::Vec3 p = tile->transform()->position();
        if (cam.y - p.y > halfY)
            p.y += kVerticalPeriod;
        else if (cam.y - p.y < -halfY)
            p.y -= kVerticalPeriod;
        tile->transform()->SetPosition(p);
    }
}

}  // namespace emberstep
