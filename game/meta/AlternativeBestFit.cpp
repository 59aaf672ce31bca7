/*
 * Finds the font size at which a text fills its box on one line. Each LateUpdate reads the box,
 * compares it and the text with the last fitted pair, and measures through FitSize only when one
 * of them changed.
 */
#include "game/meta/AlternativeBestFit.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace emberstep {

int AlternativeBestFit::FitSize(ember::Vec2 box, ember::Vec2 preferred) {
    if (box.x <= 0 || box.y <= 0 || preferred.x <= 0 || preferred.y <= 0) return 0;
    // For a 300x40 box and a text preferring 600x50, the ratio is 2, so 50 would fit; the height
    // caps it at 40 and the final step gives 39.
    const float ratio = std::max(preferred.x / box.x, preferred.y / box.y);
    const int s = int(std::trunc(kProbeSize / ratio));
    const int size = std::min(s, int(std::trunc(box.y))) - 1;
    // A box too small for any glyph still gets the smallest size, never none.
    return std::max(size, 1);
}

void AlternativeBestFit::LateUpdate() {
    if (!TextToFit) TextToFit = GetComponent<ember::Text>();
    if (!TextToFit) return;
    const ember::RectTransform* rect = TextToFit->rectTransform();
    if (!rect) return;
    const ember::Rect r = rect->rect();
    RectToFit = {r.w, r.h};
    // Both are switched off before measuring, so the preferred size is that of a single unwrapped
    // line.
    TextToFit->wordWrap = false;
    TextToFit->autoFit = false;
    if (RectToFit == fittedBox_ && TextToFit->text == fittedText_) return;
    fittedBox_ = RectToFit;
    fittedText_ = TextToFit->text;
    const int size = FitSize(RectToFit, TextToFit->PreferredSize(kProbeSize));
    if (size > 0) TextToFit->fontSize = float(size);
}

}  // namespace emberstep
