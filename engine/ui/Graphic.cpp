#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace ember {

RectTransform* Graphic::rectTransform() const {
    // Components are never removed from an object, so the lookup is cached.
    if (!rect_) rect_ = GetComponent<RectTransform>();
    if (!rect_) rect_ = gameObject()->AddComponent<RectTransform>();
    return rect_;
}

}  // namespace ember
