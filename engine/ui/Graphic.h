#pragma once
// Base of the UI elements that draw something into a canvas (UIImage, Text).
// Pointer hit tests consider only graphics with raycastTarget set.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ember {

class Canvas;
class RectTransform;
class UIDrawList;

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    RectTransform* rectTransform() const;

    // Multiplied into the colour by a Button or Slider showing its state.
    void SetStateTint(Color c) { stateTint_ = c; }
    Color stateTint() const { return stateTint_; }
    Color drawColor() const {
        return {color.r * stateTint_.r, color.g * stateTint_.g, color.b * stateTint_.b,
                color.a * stateTint_.a};
    }

    virtual void Paint(UIDrawList& list, const Canvas& canvas) = 0;
    bool WantsUpdate() const override { return false; }

private:
    Color stateTint_{1, 1, 1, 1};
    mutable RectTransform* rect_ = nullptr;
};

}  // namespace ember
