#pragma once
// Everything tunable about a particle system, in one struct with defaults.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace ember {

struct Sprite;

enum class EmissionShape { Cone, Circle };
enum class StopAction { None, Disable, Destroy };

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = -1;  // negative: as many as maxParticles allows
};

struct ParticleSettings {
    float duration = 1.0f;  // seconds of one cycle
    bool looping = false;
    bool playOnAwake = true;
    float startLifetime = 1.0f;  // seconds; a particle lives between
    float startLifetimeMax = 0;  // startLifetime and this when larger
    float startSpeed = 5.0f;     // units per second
    float startSpeedMax = 0;     // random in [startSpeed, startSpeedMax] when larger
    float startSize = 1.0f;      // world units
    float startSizeMax = 0;
    float startRotationMax = 0;                            // degrees; random in [-max, max]
    float angularVelocity = 0;                             // degrees per second
    ColorGradient startColor{{1, 1, 1, 1}, {1, 1, 1, 1}};  // each particle draws between min and max
    float endAlpha = 1.0f;                                 // alpha multiplier reached at the end of life
    float endSize = 1.0f;                                  // size multiplier reached at the end of life
    int maxParticles = 100;
    float gravityModifier = 0;  // times 9.81 units/s^2 downwards
    float drag = 0;             // fraction of speed lost per second
    float simulationSpeed = 1.0f;
    StopAction stopAction = StopAction::None;

    float rateOverTime = 0;                              // particles per second
    std::vector<ParticleBurst> bursts{ParticleBurst{}};  // in time order

    bool shapeEnabled = true;  // off: emit from the centre, straight along the object's up
    EmissionShape shape = EmissionShape::Circle;
    float shapeAngle = 25.0f;  // cone half angle, degrees
    float shapeRadius = 0.5f;

    bool collision = false;        // against the world, through Renderer::particleCollision
    float bounce = 0.5f;           // share of the normal speed kept after a hit
    float collisionDampen = 0.2f;  // share of the tangential speed lost after a hit
    float lifetimeLoss = 0;        // share of the lifetime lost per hit

    const Sprite* sprite = nullptr;  // null: "circle"
    bool additive = false;
};

}  // namespace ember
