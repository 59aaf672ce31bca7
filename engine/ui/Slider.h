#pragma once
// A horizontal slider, by default 0..10 in whole steps (the game's volumes).
// Dragged by a pointer along its rect, or moved a step by left/right while
// selected. onValueChanged runs only when the value really changes.
#include <functional>

#include "engine/ui/Selectable.h"

namespace ember {

class UIImage;
class RectTransform;

class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 10;
    bool wholeNumbers = true;
    std::function<void(float)> onValueChanged;
    // Optional visuals kept in step with the value: a horizontally filled image
    // and a handle whose anchors move along the slider.
    UIImage* fillImage = nullptr;
    RectTransform* handle = nullptr;

    float value() const { return value_; }
    float normalizedValue() const;
    void SetValue(float v);  // clamps, rounds when wholeNumbers, notifies on change
    void SetValueWithoutNotify(float v);
    // The value a pointer at this screen x would set.
    float ValueAtScreen(Vec2 screen) const;

    void OnPointerDown(int pointerId, Vec2 screen) override;
    void OnPointerDrag(int pointerId, Vec2 screen) override;
    bool OnMove(NavDirection d) override;
    void Awake() override;

private:
    float Constrain(float v) const;
    void SyncVisuals();
    float value_ = 0;
};

}  // namespace ember
