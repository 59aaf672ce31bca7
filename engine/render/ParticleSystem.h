#pragma once
// Simulates and draws a pool of particles. Draws use only the scene's cosmetic
// random source, so effects never shift gameplay. With StopAction::Destroy the
// system destroys its own object once it has stopped and the last particle is gone.
// With playOnAwake it starts before its first update and again whenever it is shown.
#include <vector>

#include "engine/render/Drawable.h"
#include "engine/render/ParticleSettings.h"

namespace ember {

class ParticleSystem : public Drawable {
public:
    ParticleSystem() = default;
    // Room for its particles when built, not when first shown in play.
    explicit ParticleSystem(const ParticleSettings& s) : settings(s) { Reserve(); }

    ParticleSettings settings;

    void Play();
    // Stops emitting; particles alive keep going unless clear is true. The stop
    // action runs at the next update once no particle is left.
    void Stop(bool clear = false);
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && !stopped_; }
    // Playing, or particles still alive.
    bool IsAlive() const { return isEmitting() || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    float playTime() const { return float(cycleTime_); }

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age, lifetime;
        float size, rotation;
        Color color;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    // Steps the simulation by dt seconds of game time (Update calls it with deltaTime).
    void Simulate(float dt);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Draw(const DrawContext& ctx) override;
    bool GetWorldBounds(WorldBounds& out) const override;

private:
    void SpawnOne();
    void Reserve();
    std::vector<Particle> particles_;
    bool playing_ = false;
    bool stopped_ = false;
    bool started_ = false;
    double cycleTime_ = 0;
    float emitAccumulator_ = 0;
    size_t nextBurst_ = 0;
};

}  // namespace ember
