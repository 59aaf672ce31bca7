#pragma once
// The reset scene's one component: the cover it starts under fades away, and
// the game scene is loaded anew, which reads the progress as stored.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace ember {
class UIImage;
}

namespace emberstep {

class ResetScene : public ember::Component {
public:
    static constexpr float kFirstWait = 1;
    static constexpr float kFade = 2.5f;

    ember::UIImage* Cover = nullptr;  // fully opaque at the start

    void Start() override;
    bool WantsUpdate() const override { return false; }
    ember::Routine Reseting();
};

}  // namespace emberstep
