#pragma once
// Keeps the endless backdrop under the camera by moving its tiles by whole
// periods: 110 units across, 64 units up. Its solid base colour is the game
// camera's background while it shows, rather than a quad of its own: the camera
// fills its view anyway, and a second opaque screen a frame is fill a software
// renderer cannot spare.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ember {
class GameObject;
}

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

    void OnEnable() override;
    void FixedUpdate() override;
    // Every frame, since the controller may set the camera's colour after showing us.
    void LateUpdate() override;
    void OnDisable() override;

private:
    ember::Color cameraColorBefore_{};
    bool painting_ = false;
};

}  // namespace emberstep
