#pragma once
// The tutorial line beside a stage's first blocks: the stage level's own text,
// with the hero's and the enemies' colour names written in their theme colours.
// As the camera climbs past it, the line fades out before it reaches the row of
// the display it would slide under, so no half-covered line is left to read; while
// the touch pads are shown it is set narrower, in the gap between them. The
// controls it names are those of the hand in use: keys, pad buttons, or the touch
// pads by the labels they wear once a finger has brought them up.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/flow/ControlBindings.h"

namespace ember {
class Camera;
class GameObject;
class RectTransform;
class WorldText;
}  // namespace ember

namespace emberstep {

class Tutorials : public ember::Component {
public:
    ember::WorldText* Information = nullptr;
    std::string playerColorHex;  // RRGGBB of the hero colour's lower end
    std::string enemyColorHex;
    // The camera the line is seen through and the display row it must stay above
    // while that row is shown (the key row at the bottom of the screen).
    const ember::Camera* view = nullptr;
    const ember::RectTransform* clearOf = nullptr;
    // The touch pads, left and right of the middle once a finger has been seen (found
    // through the controller's input once it has built them).
    const ember::GameObject* pads = nullptr;
    // World units the line's lowest edge travels above the row while it fades.
    static constexpr float kFadeRise = 1.5f;
    // The line's size and width in world units: beside the blocks, and between the pads.
    static constexpr float kLineSize = 0.55f;
    static constexpr float kLineWidth = 11;
    static constexpr float kPadsLineSize = 0.38f;
    static constexpr float kPadsLineWidth = 5.9f;

    // Six hexadecimal digits RRGGBB of a colour, without alpha.
    static std::string Hex(ember::Color c);
    // The level's text with "{ColorA}" and "{ColorB}" replaced by the two colour
    // names, each wrapped in a colour tag of its theme colour.
    static std::string Compose(std::string text, const std::string& playerHex, const std::string& playerName,
                               const std::string& enemyHex, const std::string& enemyName);

    // What names the controls in the line: the keys, the controller's buttons, or
    // the touch pads on screen.
    enum class Hand { Keys, Pad, Touch };
    // "{Key:Jump}" in `text` written for `hand`: through the bindings' own names for
    // keys and buttons, and as the "Touch/Pad" term around the label of the pad of
    // that control under `touchPads` (a control without a pad keeps its key).
    static std::string NameControls(std::string text, Hand hand, const ControlBindings& bindings,
                                    const ember::GameObject* touchPads);

    // Writes the current stage's tutorial into Information.
    void SetText();
    // The line's strength for where its lowest edge and the row's top stand (world y).
    static float Strength(float lineBottom, float rowTop);

    void LateUpdate() override;

private:
    // The hand in use, and which the line was last written for (with the bindings'
    // revision then), so a change of hand or of bindings writes it again.
    Hand HandInUse() const;
    bool written_ = false;
    Hand writtenFor_ = Hand::Keys;
    int writtenRevision_ = -1;
};

}  // namespace emberstep
