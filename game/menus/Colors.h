#pragma once
// One entry of the colour window: a palette name for the hero's or the enemies'
// colour, opened once the star total reaches its price. Its lock and caption are
// decided each time the window shows it; pressing it picks the colour.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"

namespace ember {
class GameObject;
class Text;
class UIImage;
}  // namespace ember

namespace emberstep {

class Colors : public ember::Component {
public:
    enum class ColorType : int32_t { playerColor = 0, enemyColor = 1 };

    ColorType coltype = ColorType::playerColor;
    std::string Color;  // the palette name it selects, also its caption
    int32_t RequiredStar = 0;
    // Also refreshes the window's preview pictures when shown.
    bool FirstColor = false;
    ember::UIImage* ColorImage = nullptr;
    ember::Text* ColorName = nullptr;
    ember::GameObject* Lock = nullptr;
    // Marks the entry whose colour is the one chosen now.
    ember::GameObject* Chosen = nullptr;
    ember::Text* LockRequireStar = nullptr;
    bool Locked = false;
    ember::UIImage* coloredUISample = nullptr;
    std::vector<ember::UIImage*> coloredPlayerSamples;
    std::vector<ember::UIImage*> coloredEnemySamples;

    void OnEnable() override;
    bool WantsUpdate() const override { return false; }

    // Lock, caption and (for the first entry) the previews, from the star total now.
    void Refresh();
    // The entry's button.
    void SelectColor();
    // Whether this entry's colour is the one chosen now.
    bool Selected() const;
    void DumpState(nlohmann::json& out) const;

private:
    void ShowChosen() const;
    void PaintPlayerSamples() const;
    void PaintEnemySamples() const;
};

}  // namespace emberstep
