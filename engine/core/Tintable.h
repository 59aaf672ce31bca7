#pragma once
// Anything drawn with a colour that animation tracks and fades may change
// (sprites, UI images, texts).
#include "engine/core/Math.h"

namespace ember {

class Tintable {
public:
    virtual ~Tintable() = default;
    virtual Color GetTint() const = 0;
    virtual void SetTint(Color c) = 0;
};

}  // namespace ember
