#include "game/ui/PlatformSpecificEvent.h"

namespace emberstep {

bool PlatformSpecificEvent::TouchBuild() {
#if defined(__ANDROID__) || defined(EMBERSTEP_TOUCH_BUILD)
    return true;
#else
    return false;
#endif
}

void PlatformSpecificEvent::Awake() {
    // A touch build has one moment for its pieces, creation; a desktop build may
    // hold its own back for a later Excute.
    if (TouchBuild() || ExcuteOnAwake) Excute();
}

void PlatformSpecificEvent::Excute() {
    for (const Event& e : TouchBuild() ? MobileEvent : PCEvent)
        if (e) e();
}

}  // namespace emberstep
