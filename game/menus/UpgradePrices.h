#pragma once
// The shop's price lists, read from content/upgrades.json: one list per upgrade
// (element k buys level k + 1) and the refund's fee. A list that breaks a limit
// is dropped with a warning naming the file, the field and the limit, and its
// entry then offers nothing to buy.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/menus/Upgrades.h"

namespace emberstep {

class UpgradePrices {
public:
    static constexpr int32_t kMaxPrice = 1000000;
    static constexpr std::size_t kMaxLevels = 10;
    static constexpr std::size_t kKinds = 5;
    // The file's field of each kind, by UpgradeType.
    static constexpr std::array<const char*, kKinds> kFields{"Heart", "Attack", "Special", "Flying",
                                                             "Refund"};

    std::array<std::vector<int32_t>, kKinds> lists;

    const std::vector<int32_t>& Of(Upgrades::UpgradeType t) const { return lists[std::size_t(t)]; }
    // The longest list a kind may have: the flight has three levels, the refund one fee.
    static std::size_t MaxLength(Upgrades::UpgradeType t);

    // False when the text is no object of lists; faulty lists are left empty either way.
    bool LoadText(std::string_view text, std::string_view source);
    bool LoadDefault();
};

}  // namespace emberstep
