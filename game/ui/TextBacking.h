#pragma once
// A dark rounded plate behind a label that sits over the playfield, sized to the
// label's text so that it reads over light blocks and gears as well as over the
// night sky; it vanishes while the label is empty.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ember {
class Text;
class UIImage;
}  // namespace ember

namespace emberstep {

class TextBacking : public ember::Component {
public:
    static constexpr ember::Color kTone{0.04f, 0.05f, 0.09f, 0.7f};
    static constexpr float kPadX = 22;  // reference units each side of the text
    static constexpr float kPadY = 4;

    ember::Text* label = nullptr;  // a sibling drawn after the plate
    ember::UIImage* plate = nullptr;

    // Builds the plate under `parent`, in the rect the label will use; create the
    // label after it so it draws on top.
    static TextBacking* Create(ember::Transform* parent, const char* name, ember::Vec2 anchor,
                               ember::Vec2 position, float height);

    void LateUpdate() override;

private:
    std::string fitted_;
    bool sized_ = false;
};

}  // namespace emberstep
