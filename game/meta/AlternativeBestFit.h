#pragma once
// Sizes a text so that, on one line, it fills its box as far as the box allows:
// measured at size 100, scaled down by the tighter of width and height.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ember {
class Text;
}

namespace emberstep {

class AlternativeBestFit : public ember::Component {
public:
    static constexpr float kProbeSize = 100;

    ember::Text* TextToFit = nullptr;  // its own object's text when unset
    ember::Vec2 RectToFit{};           // the box measured in the last frame

    // The font size for a box of `box` whose text prefers `preferred` at size 100;
    // 0 when either is empty (the size is then left alone).
    static int FitSize(ember::Vec2 box, ember::Vec2 preferred);

    void LateUpdate() override;

private:
    // The text and box the size was last found for: the same pair gives the same size,
    // so a steady frame measures nothing.
    std::string fittedText_;
    ember::Vec2 fittedBox_{-1, -1};
};

}  // namespace emberstep
