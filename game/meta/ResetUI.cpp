/*
 * Counts presses of the reset button and, once there are enough, runs a timed routine that wipes
 * the stored progress and loads the reset scene. The phase ties the parts together: while it is
 * not Idle, the back keys and further presses are ignored. The press count starts over each time
 * the window is enabled. Sounds, camera shake and the record itself go through the GameManager,
 * and the steps that need it are skipped when there is none.
 */
#include "game/meta/ResetUI.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIImage.h"
#include "game/flow/GameManager.h"
#include "game/meta/ServiceNames.h"
#include "game/world/FollowingCamera.h"

namespace emberstep {

void ResetUI::OnEnable() {
    SureCount = 0;
}

void ResetUI::Update() {
    ember::Input* in = scene().GetSystem<ember::Input>();
    if (!in || phase_ != Phase::Idle) return;
    static const int kEscape = ember::Input::KeyFromName("Escape");
    static const int kPadBack = ember::Input::PadButtonFromName("b");
    if (!in->GetKeyDown(kEscape) && !in->GetButtonDown(kPadBack)) return;
    if (GameManager* gm = GameManager::instance) {
        gm->PlayGemSound(1);
        gm->ClickServiceWindowBack(gameObject());
    }
}

void ResetUI::ClickReset() {
    // Buttons go unusable with the first step; this holds for a call from a script too.
    if (phase_ != Phase::Idle) return;
    GameManager* gm = GameManager::instance;
    // The test comes before the increment: ten presses take SureCount from 0 to 10 and only warn,
    // and the next one finds 10 and goes on to reset.
    if (SureCount == kPressesBeforeReset) {
        // Set before the routine is started, so that no second press can start another one.
        phase_ = Phase::Shaking;
        // On the controller, so closing the window cannot leave the reset half done.
        if (gm)
            gm->StartRoutine(Resetting());
        else
            StartRoutine(Resetting());
        return;
    }
    ++SureCount;
    if (!gm) return;
    gm->PlayGemSound(0.25f);
    gm->PlayEnemyHitSound(0.5f);
    if (gm->mainCamera) gm->mainCamera->ShakeCamera(kWarnShakeTime, kWarnShakeStrength);
}

ember::Routine ResetUI::Resetting() {
    GameManager* gm = GameManager::instance;
    phase_ = Phase::Shaking;
    for (ember::Button* b : Buttons)
        if (b) b->interactable = false;
    if (gm) {
        if (gm->mainCamera) gm->mainCamera->ShakeCamera(kResetShakeTime, kResetShakeStrength);
        gm->StopAllBgm();
        gm->PlayBigExplosionSound(1);
    }
    co_await ember::WaitSeconds{kExplosionWait};

    phase_ = Phase::Covering;
    if (Cover) {
        if (ember::Transform* parent = Cover->transform()->parent()) parent->gameObject()->SetActive(true);
        ember::Tweens::Of(scene()).Fade(Cover->gameObject(), Cover, 1, kCoverFade);
    }
    co_await ember::WaitSeconds{kCoverWait};

    // Reached about 4 s in (1 + 3). The cover's fade ends at 3.5 s, so the live values change
    // behind it and not in view.
    if (gm) {
        gm->Delete();
        gm->Load();  // finds no record: first-launch values, and stores them
        gm->Save();
    }
    phase_ = Phase::Rewritten;
    co_await ember::WaitSeconds{kRewrittenWait};

    phase_ = Phase::Reloading;
    scene().LoadScene(scenes::kReset);
}

void ResetUI::DumpState(nlohmann::json& out) const {
    nlohmann::json& r = out["reset"];
    r["SureCount"] = SureCount;
    r["phase"] = int(phase_);
}

}  // namespace emberstep
