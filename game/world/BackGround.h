#pragma once
// Keeps the endless backdrop under the camera by moving its tiles by whole
// periods: 110 units across, 64 units up.
#include <vector>

#include "engine/core/Component.h"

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

    void FixedUpdate() override;
};

}  // namespace emberstep
