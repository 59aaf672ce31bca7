#pragma once
// Small stages for the climber's decisions: a level floor, and a chaser's laser
// aimed at a hero standing at (0, 0.5).
#include <cmath>

#include "tests/game/climb/ClimbBot.h"

namespace climb::testing {

// A level floor whose top is at `top`, from x0 to x1.
inline Solid Floor(float x0, float x1, float top = 0) {
    Solid s;
    s.centre = {(x0 + x1) * 0.5f, top - 0.5f};
    s.half = {(x1 - x0) * 0.5f, 0.5f};
    s.bounds = {x0, top - 1, x1, top};
    return s;
}

// A laser from a chaser hanging at (side * 10, 10) from the hero, aimed straight at
// him, burning from `from` for 0.3 s.
inline Laser AimedLaser(float side, float from) {
    Laser l;
    l.side = side;
    l.chaser = {side * 10, 10.5f};
    l.aim = std::atan2(l.chaser.y - 0.5f, l.chaser.x) * 57.29578f - 90;
    l.from = from;
    l.until = from + 0.3f;
    return l;
}

}  // namespace climb::testing
