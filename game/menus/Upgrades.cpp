/*
 * Shows one shop entry and makes it the chosen one. SetUpgrade derives the level from the
 * GameManager's saved figures and refreshes price list, level text, outline and tint. Select then
 * shows the price and hands the entry to the manager as SelectedUpgrade. Select relies on the
 * level and prices of the last SetUpgrade, so a refresh has to come before it and after each
 * change of progress.
 */
#include "game/menus/Upgrades.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/services/Localization.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/meta/SaveData.h"

namespace emberstep {

namespace {
void SetShown(ember::GameObject* g, bool shown) {
    if (g && g->activeSelf() != shown) g->SetActive(shown);
}
}  // namespace

int32_t Upgrades::LevelOf(UpgradeType type, const GameManager& gm) {
    switch (type) {
        case UpgradeType::Heart:
            // Health and power are stored as totals, so the starting value is taken off: two above
            // kFirstHealth is level 2. Special and flying are stored as levels already.
            return gm.healthData - SaveData::kFirstHealth;
        case UpgradeType::Attack:
            return gm.powerData - SaveData::kFirstPower;
        case UpgradeType::Special:
            return gm.specialData;
        case UpgradeType::Flying:
            return gm.flyingData;
        case UpgradeType::Refund:
            break;
    }
    // The refund stays at level 0, so its single fee is always the next price.
    return 0;
}

const char* Upgrades::InfoTerm(UpgradeType type) {
    switch (type) {
        case UpgradeType::Heart:
            return "Life Up";
        case UpgradeType::Attack:
            return "Basic Attack";
        case UpgradeType::Special:
            return "Special Attack";
        case UpgradeType::Flying:
            return "Flying Attack";
        case UpgradeType::Refund:
            break;
    }
    return "Refund Sure";
}

void Upgrades::SetUpgrade() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    ember::Localization& loc = ember::Localization::Main();
    // List and level must both be set before HasNextLevel is asked. With prices {10, 20, 30},
    // level 1 has 20 as its next price and level 3 is the maximum.
    CurrentPrice = MobilePrice;
    // A refresh also takes back what Select showed: the gem and the price stay blank until the
    // entry is chosen again.
    SetShown(GemImage, false);
    if (PriceText) PriceText->SetText("");
    currentLevel = LevelOf(upType, *gm);
    if (HasNextLevel()) {
        if (Level) Level->SetText(loc.Get("Level") + " " + std::to_string(currentLevel));
        // The outline marks an entry the player can afford; having exactly the price is enough.
        SetShown(OutLine, gm->gemData >= NextPrice());
    } else {
        if (Level) Level->SetText(loc.Get("Level Max"));
        SetShown(OutLine, false);
    }
    const ember::Color tint = gm->PlayerColor.max;
    for (ember::Graphic* g : IconImages)
        if (g) g->color = tint;
    if (Level) Level->color = tint;
}

void Upgrades::Select() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    ember::Localization& loc = ember::Localization::Main();
    if (Info) Info->SetText(loc.Get(InfoTerm(upType)));
    if (HasNextLevel()) {
        if (PriceText) PriceText->SetText(std::to_string(NextPrice()));
        SetShown(GemImage, true);
        gm->SelectedUpgrade = this;
        SetShown(gm->BuyButton, true);
    } else {
        if (PriceText) PriceText->SetText("-");
        // The entry chosen before stays the one to buy; only the button goes.
        SetShown(gm->BuyButton, false);
    }
}

}  // namespace emberstep
