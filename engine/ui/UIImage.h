#pragma once
// A rectangle of plain colour or an atlas sprite, tinted by `color`, optionally
// with rounded corners and partly filled (health bars, gauges, radial timers).
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace ember {

class UIImage : public Graphic {
public:
    enum class FillMethod { None, Horizontal, Vertical, Radial360 };
    // Horizontal: 0 = from the left, 1 = from the right. Vertical: 0 = from the
    // bottom, 1 = from the top. Radial: 0 = top, 1 = right, 2 = bottom, 3 = left.
    static constexpr int kOriginLeft = 0, kOriginRight = 1;
    static constexpr int kOriginBottom = 0, kOriginTop = 1;

    std::string sprite;  // atlas sprite name; empty = plain colour
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float cornerRadius = 0;  // reference units
    // When above 0, only a frame this thick (reference units) is drawn: the
    // outlines that mark new menu buttons. Fill settings do not apply to frames.
    float borderWidth = 0;

    void SetFill(float amount) { fillAmount = mathf::Clamp01(amount); }

    // The visible outline in window pixels (after rounding and fill); empty
    // when nothing is shown. Exposed for tests and for drawing.
    void BuildOutline(const Canvas& canvas, std::vector<Vec2>& out) const;
    void Paint(UIDrawList& list, const Canvas& canvas) override;

private:
    std::vector<Vec2> outline_;
    std::vector<Vec2> inner_;
    std::vector<Vec2> normals_;
};

}  // namespace ember
