#pragma once
// Base of the UI elements that draw something into a canvas (UIImage, Text).
// Pointer hit tests consider only graphics with raycastTarget set.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Tintable.h"

namespace ember {

class Canvas;
class RectTransform;
class UIDrawList;

// Tintable so the tweens fade images and texts like sprites.
class Graphic : public Component, public Tintable {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    RectTransform* rectTransform() const;

    Color GetTint() const override { return color; }
    void SetTint(Color c) override { color = c; }

    // Multiplied into the colour by a Button or Slider showing its state.
    void SetStateTint(Color c) { stateTint_ = c; }
    Color stateTint() const { return stateTint_; }
    Color drawColor() const {
        return {color.r * stateTint_.r, color.g * stateTint_.g, color.b * stateTint_.b,
                color.a * stateTint_.a};
    }

    virtual void Paint(UIDrawList& list, const Canvas& canvas) = 0;
    // Makes sure the element has a RectTransform before anything iterates it.
    void Awake() override { rectTransform(); }
    bool WantsUpdate() const override { return false; }

private:
    Color stateTint_{1, 1, 1, 1};
    mutable RectTransform* rect_ = nullptr;
};

}  // namespace ember
