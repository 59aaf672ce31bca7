#include "game/world/MovingBlock.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace emberstep {

MovingBlock::MovingBlock() {
    Bind("Moving", &MovingBlock::Moving);
}

void MovingBlock::StartMove() {
    Count = movingTime * kStepsPerSecond;
    Move = 1 / (movingTime * kStepsPerSecond);
    Way = Way * Move;
    rotateDegree = rotateDegree * Move;
    InvokeRepeating("Moving", 0, kStepPeriod);
}

void MovingBlock::StopMoving() {
    CancelInvoke("Moving");
}

void MovingBlock::Moving() {
    const float dt = time().deltaTime;
    Count -= kStepRate * dt;
    Interpolate += 2 * Move * kStepRate * dt;
    if (Count > 0) {
        // Speed rises to a peak at mid-leg and falls back to zero at its end.
        const float p = ember::mathf::PingPong(ember::mathf::Clamp(Interpolate, 0, 2), 1);
        const float k = 2 * kStepRate * dt * p;
        ember::Transform* t = transform();
        // The step is in the block's own axes, so a turning block follows a curve.
        const ember::Vec2 step = ember::mathf::Rotate(Way * k, t->rotation());
        t->Translate({step.x, step.y, 0});
        t->Rotate(rotateDegree * k);
        return;
    }
    Way = -Way;
    rotateDegree = -rotateDegree;
    Count = movingTime * kStepsPerSecond;
    Interpolate = 0;
    if (OneSideMove) CancelInvoke("Moving");
}

}  // namespace emberstep
