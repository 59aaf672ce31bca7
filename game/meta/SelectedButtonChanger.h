#pragma once
// Picks the element that keyboard and gamepad navigation start from when its
// window is shown (and, if asked, when it is hidden).
#include "engine/core/Component.h"

namespace ember {
class GameObject;
}

namespace emberstep {

class SelectedButtonChanger : public ember::Component {
public:
    bool ChangeOnEnable = true;
    bool ChangeOnDisable = false;
    ember::GameObject* FirstSelected = nullptr;

    void OnEnable() override;
    void OnDisable() override;
    void ChangeSelected();
    bool WantsUpdate() const override { return false; }
};

}  // namespace emberstep
