#pragma once
// The game's named colours, each a gradient between a minimum and a maximum
// colour, read from content/palette.json and handed to the controller.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace emberstep {

class GameManager;

class ColorPalette {
public:
    static constexpr std::size_t kCount = 10;
    // The first kThemeCount can be theme colours of the hero and the enemies; White and
    // Black serve other uses.
    static constexpr std::size_t kThemeCount = 8;
    static constexpr std::array<const char*, kCount> kNames{"Blue", "Red",    "Green", "Yellow", "Purple",
                                                            "Pink", "Orange", "Grey",  "White",  "Black"};

    // Every colour starts white, so that one the file lacks or gets wrong still shows.
    std::array<ember::ColorGradient, kCount> colors{};

    // The colour-blind-safe palette, under this key: one colour for each role, in the
    // order of kSafeRoles, chosen to stay apart under protanopia, deuteranopia and
    // tritanopia as well as in full colour.
    static constexpr const char* kSafeKey = "colorBlindSafe";
    static constexpr std::size_t kSafeCount = 5;
    static constexpr std::array<const char*, kSafeCount> kSafeRoles{"hero", "enemy", "hazard", "item",
                                                                    "glass"};
    std::array<ember::ColorGradient, kSafeCount> safe{};

    // Reads a palette's text; `source` names it in warnings. A colour that is missing or
    // out of range warns and stays white; false when the text is not a palette at all.
    bool LoadText(std::string_view text, std::string_view source);
    // Reads content/palette.json ($EMBERSTEP_CONTENT/palette.json when set).
    bool LoadDefault();

    // The colour of that exact name; null for any other.
    const ember::ColorGradient* Find(std::string_view name) const;
    // Sets the controller's palette fields (Blue ... Black, and the safe palette's roles).
    void ApplyTo(GameManager& gm) const;
    // The controller's field of a theme colour name; null for any other name.
    static const ember::ColorGradient* ThemeField(const GameManager& gm, std::string_view name);
};

}  // namespace emberstep
