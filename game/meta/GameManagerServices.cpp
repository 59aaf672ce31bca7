// Rewarded actions, the cloud copy of the record, the progress reset and the
// one-time social reward: the controller's side of them.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/flow/GameManager.h"
#include "game/meta/CloudManager.h"
#include "game/meta/ResetUI.h"
#include "game/meta/SubscribeUI.h"
#include "game/ui/OtherManagers.h"

namespace emberstep {

void GameManager::EnsureInputCompanion() {
    if (OtherManagers::instance || !otherManagers) return;
    scene().Instantiate(otherManagers);
}

void GameManager::ClickCloudButton() {
    CloseAllUI();
    if (CloudUI) CloudUI->SetActive(true);
}

void GameManager::ClickServiceWindowBack(ember::GameObject* window) {
    if (ServiceWindowBusy()) return;
    if (window) window->SetActive(false);
    // The social reward is one of the Extras; the cloud copy and the reset open
    // from the main menu itself.
    if (window == SubscribeUI && ExtrasUI) {
        CloseAllUI();
        ExtrasUI->SetActive(true);
    } else {
        ClickMenuBackButton();
    }
}

bool GameManager::ServiceWindowBusy() const {
    if (SubscribeUI)
        if (auto* s = SubscribeUI->GetComponent<emberstep::SubscribeUI>(); s && s->pending()) return true;
    if (ResetUI)
        if (auto* r = ResetUI->GetComponent<emberstep::ResetUI>();
            r && r->phase() != emberstep::ResetUI::Phase::Idle)
            return true;
    if (CloudUI)
        if (auto* c = CloudUI->GetComponent<CloudManager>(); c && c->restarting()) return true;
    return false;
}

}  // namespace emberstep
