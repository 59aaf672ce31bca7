/*
 * Create builds a plate of zero width, and LateUpdate fits it once the caller has set label. The
 * last fitted text is remembered, so an unchanged label costs one comparison.
 */
#include "game/ui/TextBacking.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UIImage.h"

namespace emberstep {

TextBacking* TextBacking::Create(ember::Transform* parent, const char* name, ember::Vec2 anchor,
                                 ember::Vec2 position, float height) {
    namespace ui = ember::ui;
    ember::UIImage* plate = ui::CreateImage(parent, name, ember::RectDef::At(anchor, position, {0, height}),
                                            kTone, height * 0.5f);
    plate->raycastTarget = false;
    auto* b = plate->gameObject()->AddComponent<TextBacking>();
    b->plate = plate;
    return b;
}

void TextBacking::LateUpdate() {
    if (!label || !plate) return;
    // Measuring lays the text out, so only when it changed.
    if (sized_ && fitted_ == label->text) return;
    fitted_ = label->text;
    sized_ = true;
    ember::RectTransform* r = plate->rectTransform();
    if (fitted_.empty()) {
        r->sizeDelta.x = 0;
        plate->color.a = 0;
        return;
    }
    const ember::Vec2 size = label->PreferredSize();
    r->sizeDelta.x = size.x + 2 * kPadX;
    // Height only grows: text 44 high needs 52, so a plate of 40 becomes 52 and stays so for
    // shorter texts.
    r->sizeDelta.y = std::max(r->sizeDelta.y, size.y + 2 * kPadY);
    plate->color.a = kTone.a;
}

}  // namespace emberstep
