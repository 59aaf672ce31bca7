#pragma once
// Runs the scene set-up meant for one kind of device. This is
// the desktop build: its PCEvent runs, the phone's MobileEvent never does.
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace emberstep {

class PlatformSpecificEvent : public ember::Component {
public:
    std::vector<std::function<void()>> MobileEvent;
    std::vector<std::function<void()>> PCEvent;
    // Desktop: with it set the event runs at creation, otherwise when the scene starts.
    bool ExcuteOnAwake = true;

    void Awake() override;
    void Start() override;
    bool WantsUpdate() const override { return false; }

private:
    void Run();
};

}  // namespace emberstep
