/*
 * Arranges the result panel after the controller has filled it. Open chooses between the two apply
 * buttons, centres the stars and ends in Refresh, which places the apply button and sets the
 * selection. Visibility is not cached: it is read from the objects at each step, so the panel must
 * already be active when Open runs, or the doubling offer and the stars would count as hidden.
 */
#include "game/flow/ResultPanel.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/flow/GameManager.h"

namespace emberstep {

namespace {
// The apply button stands beside the doubling offer, or alone in the middle.
constexpr float kApplyBesideX = 200;

bool Shown(const ember::Component* c) {
    return c && c->gameObject()->activeInHierarchy();
}

// Compares the object's own switch, not its state in the hierarchy, so the choice is stored
// correctly even under a hidden parent. SetActive is not called when nothing would change.
void SetShown(ember::Component* c, bool shown) {
    if (c && c->gameObject()->activeSelf() != shown) c->gameObject()->SetActive(shown);
}

void PlaceX(ember::Component* c, float x) {
    if (!c) return;
    if (auto* rt = c->gameObject()->GetComponent<ember::RectTransform>()) rt->anchoredPosition.x = x;
}
}  // namespace

void ResultPanel::Open(const std::string& titleTerm, bool followsEnding) {
    titleTerm_ = titleTerm;
    SetShown(continueButton, !followsEnding);
    SetShown(endingButton, followsEnding);
    CentreShownStars();
    Refresh();
}

void ResultPanel::Refresh() {
    // Both apply buttons get the same x, so it does not matter which of them Open has shown.
    const float applyX = Shown(doubleButton) ? kApplyBesideX : 0;
    PlaceX(continueButton, applyX);
    PlaceX(endingButton, applyX);
    SelectFirst();
}

void ResultPanel::SelectFirst() {
    ember::Button* first = Shown(doubleButton)   ? doubleButton
                           : Shown(endingButton) ? endingButton
                                                 : continueButton;
    if (first) ember::EventSystem::Get(scene()).SetSelected(first->gameObject());
}

int ResultPanel::StarsShown() const {
    const GameManager* gm = GameManager::instance;
    int n = 0;
    if (gm)
        for (const ember::UIImage* s : gm->ResultStars) n += Shown(s) ? 1 : 0;
    return n;
}

void ResultPanel::CentreShownStars() {
    const GameManager* gm = GameManager::instance;
    if (!gm) return;
    const int n = StarsShown();
    int k = 0;
    // k advances only on shown stars, so hidden ones leave no gap. Three stars land at -130, 0 and
    // 130, two at -65 and 65, and a single one at 0.
    for (ember::UIImage* s : gm->ResultStars)
        if (Shown(s)) PlaceX(s, (float(k++) - float(n - 1) / 2) * kStarSpacing);
}

void ResultPanel::DumpState(nlohmann::json& out) const {
    nlohmann::json& p = out["resultPanel"];
    const GameManager* gm = GameManager::instance;
    p["shown"] = gameObject()->activeInHierarchy();
    p["titleTerm"] = titleTerm_;
    p["stars"] = StarsShown();
    p["noStar"] = gm && Shown(gm->NoStar);
    p["doubleMoney"] = Shown(doubleButton);
    nlohmann::json buttons = nlohmann::json::array();
    for (const ember::Button* b : {doubleButton, continueButton, endingButton})
        if (Shown(b)) buttons.push_back(b->gameObject()->name());
    p["buttons"] = buttons;
    // The texts belong to the controller, so without one the dump ends here and has no "title",
    // "score" or "gems". The star count is then 0 and "noStar" is false.
    if (!gm) return;
    if (gm->ResultTitle) p["title"] = gm->ResultTitle->text;
    if (gm->ResultScore) p["score"] = gm->ResultScore->text;
    if (gm->ResultGem) p["gems"] = gm->ResultGem->text;
}

}  // namespace emberstep
