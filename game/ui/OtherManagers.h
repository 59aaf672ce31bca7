#pragma once
// The input companion: holds the input roots (only the keyboard-and-pad one is
// switched on by the game). One at a time: a second one removes itself.
#include "engine/core/Component.h"

namespace ember {
class GameObject;
}

namespace emberstep {

class OtherManagers : public ember::Component {
public:
    static OtherManagers* instance;

    ember::GameObject* StandaloneInput = nullptr;
    ember::GameObject* GamepadInput = nullptr;

    ~OtherManagers() override;
    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace emberstep
