#pragma once
// Runs the pieces of an object that belong to one kind of device. A desktop
// build runs PCEvent at creation when ExcuteOnAwake is set (and leaves it to
// whoever calls Excute otherwise); MobileEvent is the touch build's and is run
// here only on a touch device.
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace emberstep {

class PlatformSpecificEvent : public ember::Component {
public:
    using Event = std::function<void()>;

    std::vector<Event> MobileEvent;
    std::vector<Event> PCEvent;
    bool ExcuteOnAwake = true;
    // Whether this build runs on a touch device (the desktop build says no).
    static bool TouchBuild();

    void Awake() override;
    bool WantsUpdate() const override { return false; }
    // The events of this build's kind of device.
    void Excute();
};

}  // namespace emberstep
