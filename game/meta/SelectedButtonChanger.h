#pragma once
// Hands keyboard and gamepad navigation a starting point: when its object is
// shown (or hidden, if asked) it makes FirstSelected the selected element.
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

    void ChangeSelected();
    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace emberstep
