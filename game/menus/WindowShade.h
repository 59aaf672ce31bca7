#pragma once
// A dark veil over the menu's logo and figure while one of the menu's windows is
// open, so a window that stands over them reads as the one thing to look at and
// nothing shows half hidden beside it.
#include <vector>

#include "engine/core/Component.h"

namespace ember {
class GameObject;
}

namespace emberstep {

class GameManager;

class WindowShade : public ember::Component {
public:
    GameManager* gm = nullptr;
    // The windows that lower the veil, as fields of the controller (built at different times).
    std::vector<ember::GameObject * GameManager::*> windows;
    ember::GameObject* shade = nullptr;

    // Whether one of the windows is shown.
    bool AnyShown() const;
    void LateUpdate() override;
};

}  // namespace emberstep
