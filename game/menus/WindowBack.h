#pragma once
// On a menu window: Escape or the pad's B, while the window is shown and the
// menus take keys, leads back the way the window's back button does.
#include <functional>

#include "engine/core/Component.h"

namespace emberstep {

class WindowBack : public ember::Component {
public:
    std::function<void()> onBack;

    void Update() override;
};

}  // namespace emberstep
