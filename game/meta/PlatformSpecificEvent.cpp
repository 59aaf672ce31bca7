/*
 * Runs the PCEvent callbacks in list order, skipping empty ones, from Awake or from Start as
 * ExcuteOnAwake decides.
 */
#include "game/meta/PlatformSpecificEvent.h"

namespace emberstep {

void PlatformSpecificEvent::Awake() {
    if (ExcuteOnAwake) Run();
}

void PlatformSpecificEvent::Start() {
    if (!ExcuteOnAwake) Run();
}

void PlatformSpecificEvent::Run() {
    for (const auto& e : PCEvent)
        if (e) e();
}

}  // namespace emberstep
