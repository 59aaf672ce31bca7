#pragma once
// Root of a hand-built boss arena: where the hero starts, where the goal waits and
// where the dead end rests. The arena removes itself once the run is no longer a
// boss run.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace emberstep {

class StageTemplate : public ember::Component {
public:
    ember::Transform* StartPoint = nullptr;
    ember::Transform* GoalPoint = nullptr;
    ember::Transform* DeadEndPoint = nullptr;

    void Update() override;
};

}  // namespace emberstep
