#pragma once
// The game camera rig: camFocus follows the target with a dead zone and a hard
// vertical band, camShake carries shakes and always returns to zero, and mainCam
// eases its local position towards the viewing offset Focus.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace ember {
class GameObject;
class Transform;
}  // namespace ember

namespace emberstep {

class FollowingCamera : public ember::Component {
public:
    static FollowingCamera* instance;

    // Feel constants (units and units per second).
    static constexpr float kDeadZoneX = 0.5f;
    static constexpr float kFollowSpeedX = 6.0f;
    static constexpr float kBandY = 1.0f;
    static constexpr float kFocusEaseSpeed = 5.5f;
    static constexpr int kShakeVibrato = 3;
    static constexpr float kShakeRandomness = 3.0f;

    ember::Transform* mainCam = nullptr;
    ember::Transform* camShake = nullptr;
    ember::Transform* camFocus = nullptr;
    // What the camera follows; null once that object is freed. The camera keeps
    // following the same object through its pool uses (the hero is switched off
    // and on between runs), so this holds the object's life, not one use.
    ember::GameObject* Target() const { return targetLife_ ? targetLife_->object : nullptr; }
    ember::Vec3 Focus{0, 3, -10};

    // 0 turns shakes off, 1 is the normal strength (the player's "reduced shake" option).
    float shakeScale = 1.0f;

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    void SetTarget(ember::GameObject* newTarget, ember::Vec3 focus);
    // Sets the camera's drawn offset for where the target is drawn this frame.
    void FollowDrawnTarget(ember::Vec3 focus);
    void FocusCamera();
    void SetMainMenuCamera();
    void ShakeCamera(float time, float strength);
    void TickleCamera(float time, float strength);
    ember::Routine CameraTickling(float time, float strength);
    void StopCamera();

private:
    std::shared_ptr<const ember::GameObject::Life> targetLife_;
};

}  // namespace emberstep
