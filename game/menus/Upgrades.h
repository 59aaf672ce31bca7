#pragma once
// One entry of the upgrade shop: what it buys, its level read from the saved
// progress, its price list, and the texts and marks it shows. The purchase
// itself is the controller's (GameManager::Upgrade).
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace ember {
class GameObject;
class Graphic;
class Text;
}  // namespace ember

namespace emberstep {

class GameManager;

class Upgrades : public ember::Component {
public:
    enum class UpgradeType : int32_t { Heart = 0, Attack = 1, Special = 2, Flying = 3, Refund = 4 };

    UpgradeType upType = UpgradeType::Heart;
    // Rebuilt from the saved progress on every refresh; never stored itself.
    int32_t currentLevel = 0;
    // Element k is the price of going from level k to k + 1; its length is the
    // maximum level. The refund entry holds its fee as its only element.
    std::vector<int32_t> CurrentPrice;
    std::vector<int32_t> MobilePrice;
    ember::GameObject* OutLine = nullptr;
    ember::GameObject* GemImage = nullptr;
    std::vector<ember::Graphic*> IconImages;
    ember::Text* Level = nullptr;
    ember::Text* PriceText = nullptr;
    ember::Text* Info = nullptr;

    // The level of a kind as the saved progress holds it (0 for the refund).
    static int32_t LevelOf(UpgradeType type, const GameManager& gm);
    // The information term of a kind ("Life Up", ...).
    static const char* InfoTerm(UpgradeType type);
    // Whether the next level exists, and its price.
    bool HasNextLevel() const { return currentLevel >= 0 && size_t(currentLevel) < CurrentPrice.size(); }
    int32_t NextPrice() const { return HasNextLevel() ? CurrentPrice[size_t(currentLevel)] : 0; }

    void SetUpgrade();
    void Select();
    bool WantsUpdate() const override { return false; }
};

}  // namespace emberstep
