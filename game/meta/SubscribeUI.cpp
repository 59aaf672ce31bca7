/*
 * Runs a window that grants a one-time gem reward and shows one of two object sets depending on
 * GameManager's Subscribed flag. Claiming starts a coroutine that sets the flag, locks the way
 * back, waits, then pays, saves and switches the sets. The pending_ field ties the parts together:
 * while it is true, ClickBackButton does nothing.
 */
#include "game/meta/SubscribeUI.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/services/App.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"

namespace emberstep {

void SubscribeUI::Awake() {
    ShowByFlag();
}

void SubscribeUI::ShowByFlag() {
    // Without a GameManager the window shows its BeforeSub set.
    const bool taken = GameManager::instance && GameManager::instance->Subscribed;
    for (ember::GameObject* g : BeforeSub)
        if (g) g->SetActive(!taken);
    for (ember::GameObject* g : AfterSub)
        if (g) g->SetActive(taken);
}

void SubscribeUI::Update() {
    if (ember::Input* in = scene().GetSystem<ember::Input>()) {
        static const int kEscape = ember::Input::KeyFromName("Escape");
        static const int kPadBack = ember::Input::PadButtonFromName("b");
        // Keys bypass the buttons' interactable state, so the pending_ check in ClickBackButton is
        // what stops them during the wait.
        if (in->GetKeyDown(kEscape) || in->GetButtonDown(kPadBack)) ClickBackButton();
    }
}

void SubscribeUI::SubscribeReward() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    // On the controller: the wait goes on whatever becomes of this window.
    gm->StartRoutine(SubRewarding());
}

ember::Routine SubscribeUI::SubRewarding() {
    GameManager* gm = GameManager::instance;
    if (!gm || gm->Subscribed) co_return;
    // Set before the wait, so a second claim made meanwhile ends at the check above and pays
    // nothing.
    gm->Subscribed = true;
    pending_ = true;
    for (ember::Button* b : BackButtons)
        if (b) b->interactable = false;
    co_await ember::WaitRealSeconds{kRewardWait};

    gm->gemData += kRewardGems;
    if (gm->gemCurrencyText) gm->gemCurrencyText->SetText(std::to_string(gm->gemData));
    // Must follow the gem addition, or the save would hold the old total.
    gm->Save();
    gm->PlayerJackPotSound(kJackPotVolume);
    gm->PlayItemSound(kItemVolume);

    pending_ = false;
    for (ember::Button* b : BackButtons)
        if (b) b->interactable = true;
    ShowByFlag();
    // The reward's buttons are gone: keyboard and pad go on from the way back.
    ember::EventSystem& es = ember::EventSystem::Get(scene());
    // Relies on ShowByFlag having run: a selected object it has just hidden is now inactive, while
    // a selection still visible is kept.
    if ((!es.selected() || !es.selected()->activeInHierarchy()) && !BackButtons.empty() &&
        BackButtons.front())
        es.SetSelected(BackButtons.front()->gameObject());
}

void SubscribeUI::OpenURL() {
    if (URL.empty()) {
        ember::Log::WarningOnce("SubscribeUI.url", "SubscribeUI: no page to open");
        return;
    }
    ember::App::Instance().OpenURL(URL);
}

void SubscribeUI::ClickBackButton() {
    if (pending_) return;
    if (GameManager* gm = GameManager::instance) {
        gm->PlayGemSound(1);
        gm->ClickServiceWindowBack(gameObject());
    }
}

// Both values true means the reward wait is still running.
void SubscribeUI::DumpState(nlohmann::json& out) const {
    nlohmann::json& s = out["subscribe"];
    s["Subscribed"] = GameManager::instance && GameManager::instance->Subscribed;
    s["pending"] = pending_;
}

}  // namespace emberstep
