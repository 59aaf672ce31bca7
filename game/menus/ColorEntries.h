#pragma once
// The entries of the colour window, as content: for the hero's colour and for
// the enemies' colour, which palette names are offered in which order and at
// what star total each opens. Read from the "window" part of content/palette.json.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/menus/Colors.h"

namespace emberstep {

struct ColorEntryDef {
    Colors::ColorType coltype = Colors::ColorType::playerColor;
    std::string color;
    int32_t requiredStar = 0;
};

class ColorEntries {
public:
    // No star total reaches past this: 999 stages of three stars and the endless ones.
    static constexpr int32_t kMaxRequiredStar = 3000;
    // Each list's key in the "window" object.
    static constexpr const char* kWindowKey = "window";
    static constexpr const char* kPlayerKey = "playerColor";
    static constexpr const char* kEnemyKey = "enemyColor";

    std::vector<ColorEntryDef> entries;

    // Reads a palette text's "window" part; `source` names it in warnings. An entry
    // with an unknown colour, a repeated colour or a price outside 0..kMaxRequiredStar
    // warns and is left out. False when the text holds no window at all.
    bool LoadText(std::string_view text, std::string_view source);
    // Reads content/palette.json ($EMBERSTEP_CONTENT/palette.json when set).
    bool LoadDefault();
};

}  // namespace emberstep
