#pragma once
// Keeps the camera it sits on at a 16:9 view inside any screen, with black bars
// beside or above and below it; unless NoLetterBox is set, a backdrop camera
// behind it ("LetterBoxCamera") paints the bars.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ember {
class Camera;
}

namespace emberstep {

class CameraLetterBox : public ember::Component {
public:
    static constexpr float kAspect = 16.0f / 9.0f;
    static constexpr const char* kBackdropName = "LetterBoxCamera";

    bool NoLetterBox = false;
    ember::Camera* mainCamera = nullptr;
    ember::Camera* letterBoxCamera = nullptr;

    // The viewport for a screen of this size, in fractions of it.
    static ember::Rect ViewportFor(float screenWidth, float screenHeight);

    void Awake() override;
    void Update() override;
};

}  // namespace emberstep
