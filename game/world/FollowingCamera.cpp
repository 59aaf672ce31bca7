/*
 * Steers the view through three separate transforms, so following, shaking and the viewing offset
 * do not overwrite one another. SetTarget chooses whom to follow, LateUpdate then catches up frame
 * by frame, and FocusCamera jumps there at once. Shakes run as tweens on their own transform until
 * they finish or StopCamera kills them.
 */
#include "game/world/FollowingCamera.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tweens.h"

namespace emberstep {

using ember::Vec3;

FollowingCamera* FollowingCamera::instance = nullptr;

void FollowingCamera::Awake() {
    instance = this;
}

void FollowingCamera::OnDestroy() {
    // A newer camera may have taken instance in its own Awake, so only the current holder clears
    // it.
    if (instance == this) instance = nullptr;
}

void FollowingCamera::LateUpdate() {
    ember::GameObject* followed = Target();
    if (!followed || !camFocus) return;
    const float dt = time().deltaTime;
    Vec3 focus = camFocus->position();
    Vec3 target = followed->transform()->position();
    if (std::fabs(focus.x - target.x) > kDeadZoneX)
        focus.x = ember::mathf::MoveTowards(focus.x, target.x, kFollowSpeedX * dt);
    // Height is clamped, not eased: with the target at 5 and the focus at 3, the focus jumps to 4.
    if (std::fabs(focus.y - target.y) > kBandY)
        focus.y = focus.y >= target.y ? target.y + kBandY : target.y - kBandY;
    camFocus->SetPosition(focus);
    FollowDrawnTarget(focus);
    if (mainCam) {
        Vec3 p = mainCam->localPosition();
        Vec3 d = Focus - p;
        float dist = d.Length();
        float step = kFocusEaseSpeed * dt;
        // The step is capped by the distance left, so the camera lands exactly on Focus and a zero
        // distance is never divided by.
        mainCam->SetLocalPosition(dist <= step || dist == 0 ? Focus : p + d * (step / dist));
    }
}

void FollowingCamera::FollowDrawnTarget(Vec3 focus) {
    // Drawing only: between physics steps the hero is drawn ahead of his body's pose,
    // and the band must hold him where he is drawn, or the view would jump with each step.
    ember::Camera* camera = mainCam ? mainCam->gameObject()->GetComponent<ember::Camera>() : nullptr;
    ember::GameObject* followed = Target();
    if (!camera || !followed) return;
    const ember::Renderer* renderer = scene().GetSystem<ember::Renderer>();
    Vec3 offset{};
    if (renderer && renderer->drawsPoses()) {
        const float drawnY = renderer->DrawnPosition(*followed->transform()).y;
        float y = focus.y;
        if (std::fabs(y - drawnY) > kBandY) y = y >= drawnY ? drawnY + kBandY : drawnY - kBandY;
        // With the focus at 3.5 and the hero drawn at 5, the band asks for 4, so the offset is
        // 0.5; camFocus itself stays put.
        offset.y = y - focus.y;
    }
    camera->drawnOffset = offset;
}

void FollowingCamera::SetTarget(ember::GameObject* newTarget, Vec3 focus) {
    targetLife_ = newTarget ? newTarget->life() : nullptr;
    Focus = focus;
}

void FollowingCamera::FocusCamera() {
    if (ember::GameObject* followed = Target(); followed && camFocus) {
        Vec3 t = followed->transform()->position();
        camFocus->SetPosition(Vec3{t.x, t.y, 0});
    }
    if (mainCam) mainCam->SetLocalPosition(Focus);
}

void FollowingCamera::SetMainMenuCamera() {
    if (mainCam) mainCam->SetLocalPosition({0, 3, -10});
}

void FollowingCamera::ShakeCamera(float time, float strength) {
    if (!camShake) return;
    // The cosmetic source keeps shakes from using up draws of the gameplay source.
    auto& rnd = scene().random.cosmetic;
    float sx = rnd.Range(0, 2) == 0 ? strength : -strength;
    float sy = rnd.Range(0, 2) == 0 ? strength : -strength;
    auto& tweens = ember::Tweens::Of(scene());
    auto h = tweens.Shake(camShake, time, Vec3{sx * shakeScale, sy * shakeScale, 0}, kShakeVibrato,
                          kShakeRandomness, true);
    ember::Transform* shake = camShake;
    tweens.OnComplete(h, [shake] { shake->SetLocalPosition({0, 0, 0}); });
}

void FollowingCamera::TickleCamera(float time, float strength) {
    StartRoutine(CameraTickling(time, strength));
}

ember::Routine FollowingCamera::CameraTickling(float time, float strength) {
    // Time counts in tenths, rounded up: 0.35 gives four shakes, and zero or less gives none.
    for (int i = 0; float(i) < time * 10; ++i) {
        ShakeCamera(0.1f, strength);
        co_await ember::WaitSeconds{0.1f};
    }
}

void FollowingCamera::StopCamera() {
    // Routines stop first, since a tickle left running would start another shake after the kill.
    StopAllRoutines();
    if (!camShake) return;
    ember::Tweens::Of(scene()).KillAll(camShake->gameObject(), false);
    camShake->SetLocalPosition({0, 0, 0});
}

}  // namespace emberstep
