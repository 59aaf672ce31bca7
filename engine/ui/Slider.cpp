/*
 * Keeps a value within its range and mirrors it in the fill image and handle. Pointer and
 * navigation input both end in SetValue, which constrains first, then updates the visuals, and
 * notifies last, so a callback sees a slider that is already consistent.
 */
#include "engine/ui/Slider.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"

namespace ember {

float Slider::Constrain(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN must be replaced before clamping, because its comparisons are all false.
    if (std::isnan(v)) v = lo;
    v = mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::normalizedValue() const {
    float span = maxValue - minValue;
    // Equal limits would divide by zero. A reversed range works too: from 10 to 0, the value 8
    // gives 0.2.
    return span == 0 ? 0 : mathf::Clamp01((value_ - minValue) / span);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Constrain(v);
    SyncVisuals();
}

void Slider::SetValue(float v) {
    float next = Constrain(v);
    // Comparing after rounding keeps a drag from 4.1 to 4.3 in whole steps from notifying.
    if (next == value_) return;
    value_ = next;
    SyncVisuals();
    if (onValueChanged) onValueChanged(value_);
}

float Slider::ValueAtScreen(Vec2 screen) const {
    Rect r = GetComponent<RectTransform>() ? GetComponent<RectTransform>()->screenRect() : Rect{};
    // Without a usable width the current value is returned, so a pointer changes nothing.
    if (r.w <= 0) return value_;
    float t = mathf::Clamp01((screen.x - r.x) / r.w);
    return minValue + (maxValue - minValue) * t;
}

void Slider::OnPointerDown(int, Vec2 screen) {
    if (IsInteractable()) SetValue(ValueAtScreen(screen));
}

void Slider::OnPointerDrag(int, Vec2 screen) {
    if (IsInteractable()) SetValue(ValueAtScreen(screen));
}

bool Slider::OnMove(NavDirection d) {
    if (d != NavDirection::Left && d != NavDirection::Right) return false;
    // Left and right count as used even when the slider cannot change.
    if (!IsInteractable()) return true;
    float step = wholeNumbers ? 1.0f : (maxValue - minValue) / 10.0f;
    SetValue(value_ + (d == NavDirection::Right ? step : -step));
    return true;
}

void Slider::Awake() {
    Selectable::Awake();
    value_ = Constrain(value_);
    SyncVisuals();
}

void Slider::SyncVisuals() {
    float t = normalizedValue();
    if (fillImage) {
        fillImage->fillMethod = UIImage::FillMethod::Horizontal;
        fillImage->fillAmount = t;
    }
    if (handle) {
        handle->anchorMin.x = t;
        handle->anchorMax.x = t;
    }
}

}  // namespace ember
