/*
 * Wraps two sets of tiles around the view and lends the game camera this backdrop's colour while
 * the component is enabled. OnEnable and LateUpdate both go through Paint, which saves the
 * camera's settings on its first call, and OnDisable puts them back. Tile wrapping runs separately
 * in FixedUpdate.
 */
#include "game/world/BackGround.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftLayer.h"
#include "game/world/FollowingCamera.h"

namespace emberstep {

namespace {
ember::Camera* GameCamera(ember::Scene& scene) {
    auto* renderer = scene.GetSystem<ember::Renderer>();
    return renderer ? renderer->gameCamera() : nullptr;
}
}  // namespace

void BackGround::Paint(ember::Camera& cam) {
    // The camera's own settings are saved once per enabling; saving them again from LateUpdate
    // would record our colour, and OnDisable would then restore that.
    if (!painting_) {
        cameraColorBefore_ = cam.backgroundColor;
        cameraClearedBefore_ = cam.clearBackground;
    }
    painting_ = true;
    cam.backgroundColor = baseColor;
    if (farLayer && farLayer->isActiveAndEnabled()) cam.clearBackground = false;
}

void BackGround::OnEnable() {
    painting_ = false;
    if (ember::Camera* cam = GameCamera(scene())) Paint(*cam);
}

void BackGround::LateUpdate() {
    if (ember::Camera* cam = GameCamera(scene())) Paint(*cam);
}

void BackGround::OnDisable() {
    if (!painting_) return;
    painting_ = false;
    if (ember::Camera* cam = GameCamera(scene())) {
        cam->backgroundColor = cameraColorBefore_;
        cam->clearBackground = cameraClearedBefore_;
    }
}

void BackGround::FixedUpdate() {
    if (!mainCamera) return;
    // Measured from the rig object itself, which moves with the view.
    ember::Vec3 cam = mainCamera->transform()->position();
    const float halfX = kHorizontalPeriod / 2, halfY = kVerticalPeriod / 2;
    for (ember::GameObject* tile : HorizontalBackGrounds) {
        if (!tile) continue;
        ember::Vec3 p = tile->transform()->position();
        // A tile jumps one period once the camera is more than half a period away. With the camera
        // at x 60 and a tile at 0, 60 exceeds 55, so the tile goes to 110 and now lies 50 ahead.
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
