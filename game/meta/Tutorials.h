#pragma once
// The tutorial line beside a stage's first blocks: the stage level's own text,
// with the hero's and the enemies' colour names written in their theme colours.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ember {
class WorldText;
}

namespace emberstep {

class Tutorials : public ember::Component {
public:
    ember::WorldText* Information = nullptr;
    std::string playerColorHex;  // RRGGBB of the hero colour's lower end
    std::string enemyColorHex;

    // Six hexadecimal digits RRGGBB of a colour, without alpha.
    static std::string Hex(ember::Color c);
    // The level's text with "{ColorA}" and "{ColorB}" replaced by the two colour
    // names, each wrapped in a colour tag of its theme colour.
    static std::string Compose(std::string text, const std::string& playerHex, const std::string& playerName,
                               const std::string& enemyHex, const std::string& enemyName);

    // Writes the current stage's tutorial into Information.
    void SetText();
    bool WantsUpdate() const override { return false; }
};

}  // namespace emberstep
