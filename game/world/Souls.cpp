/*
 * Runs the stage goal from its showing to the stage clear. Enabling it arms the collider, tints
 * the sprites and starts a bobbing step that reschedules itself by name, so the component needs no
 * per-frame update. Clearing switches the object off, and disabling cancels whatever step is still
 * pending.
 */
#include "game/world/Souls.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/flow/GameManager.h"
#include "game/story/Ending.h"
#include "game/world/FollowingCamera.h"

namespace emberstep {

namespace {
constexpr const char* kFloating = "Floating";
// The clear sequence does not depend on the number handed to it.
constexpr int kClearSequence = 0;
}  // namespace

Souls::Souls() {
    Bind(kFloating, &Souls::Floating);
}

void Souls::OnEnable() {
    if (stageClearCollider) stageClearCollider->SetEnabled(true);
    GameManager* gm = GameManager::instance;
    if (gm)
        for (ember::SpriteRenderer* s : coloredSprites)
            if (s) s->color = gm->PlayerColor.min;
    // Restarting the wave at zero makes each showing begin with the fastest fall.
    Move = 0;
    // In a boss arena the goal stands where the beaten boss left it.
    if (!gm || gm->CurrentGameMode != GameMode::Boss) Invoke(kFloating, 0);
}

void Souls::OnDisable() {
    CancelInvoke();
}

void Souls::Floating() {
    const float dt = time().deltaTime;
    Move += dt;
    // Wraps Move into one period of 6 seconds, then folds it into a ramp up and down. At Move =
    // 7.5, r is 1.5 and p is 1.5, so the speed p - kSwing is zero; at r = 3 it peaks at +1.5.
    const float r = ember::mathf::Clamp(
        Move - std::floor(Move / (2 * kPingPongLength)) * (2 * kPingPongLength), 0, 2 * kPingPongLength);
    const float p = kPingPongLength - std::fabs(r - kPingPongLength);
    transform()->Translate({0, dt * (p - kSwing), 0});
    Invoke(kFloating, kStepPeriod);
}

void Souls::GameClear() {
    // Contacts of one step may arrive more than once: the first one clears.
    if (!gameObject()->activeInHierarchy() || (stageClearCollider && !stageClearCollider->enabled())) return;
    if (FollowingCamera::instance) FollowingCamera::instance->StopCamera();
    GameManager* gm = GameManager::instance;
    if (gm) {
        gm->StopLongVibration();
        gm->allowInput = false;
    }
    // A second contact in the same step now fails the check at the top; OnEnable switches the
    // collider back on for the next showing.
    if (stageClearCollider) stageClearCollider->SetEnabled(false);
    if (End) {
        ember::GameObject* end = scene().Instantiate(End, transform()->position(), 0);
        if (Ending* e = end ? end->GetComponent<Ending>() : nullptr) e->StartAnimation(kClearSequence);
    }
    gameObject()->SetActive(false);
}

void Souls::DumpState(nlohmann::json& out) const {
    const ember::Vec3 p = transform()->position();
    out["goal"] = {{"shown", gameObject()->activeInHierarchy()},
                   {"x", p.x},
                   {"y", p.y},
                   {"Move", Move},
                   {"bobbing", IsInvoking(kFloating)},
                   {"collider", stageClearCollider && stageClearCollider->enabled()}};
}

}  // namespace emberstep
