#pragma once
// Keeps the endless backdrop under the camera by moving its tiles by whole
// periods: 110 units across, 64 units up. While it shows, its base colour is the
// game camera's background; when its far layer is an opaque soft layer, that layer
// covers the whole view and the camera does not fill under it: a second opaque
// screen a frame is fill a software renderer cannot spare.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ember {
class Camera;
class GameObject;
class SoftLayer;
}  // namespace ember

namespace emberstep {

class FollowingCamera;

class BackGround : public ember::Component {
public:
    static constexpr float kHorizontalPeriod = 110.0f;
    static constexpr float kVerticalPeriod = 64.0f;

    FollowingCamera* mainCamera = nullptr;
    std::vector<ember::GameObject*> HorizontalBackGrounds;
    std::vector<ember::GameObject*> VerticalBackGrounds;
    ember::Color baseColor{0, 0, 0, 1};
    ember::SoftLayer* farLayer = nullptr;  // on the far layer's horizontal tile

    void OnEnable() override;
    void FixedUpdate() override;
    // Every frame, since the controller may set the camera's colour after showing us.
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Paint(ember::Camera& cam);
    ember::Color cameraColorBefore_{};
    bool cameraClearedBefore_ = true;
    bool painting_ = false;
};

}  // namespace emberstep
