#pragma once
// Moves and turns a hand-placed block back and forth along one leg, in 0.01 s
// repeating steps that each move by the frame's time (the scheduler's rule for
// repeating calls decides how many steps a frame gets). Bosses start and stop it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace emberstep {

class MovingBlock : public ember::Component {
public:
    static constexpr float kStepPeriod = 0.01f;    // seconds between steps
    static constexpr float kStepsPerSecond = 200;  // Count per second of movingTime
    static constexpr float kStepRate = 160;        // Count used per second of frame time

    ember::Vec2 Way;
    float movingTime = 1;
    float rotateDegree = 0;
    bool OneSideMove = false;
    float Count = 0;
    float Interpolate = 0;
    float Move = 0;

    MovingBlock();
    // Scales Way and rotateDegree in place: call once per block.
    void StartMove();
    void StopMoving();
    void Moving();
    bool WantsUpdate() const override { return false; }
};

}  // namespace emberstep
