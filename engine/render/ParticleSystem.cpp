#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteAtlas.h"

namespace ember {

namespace {
constexpr float kGravity = 9.81f;
}

void ParticleSystem::Reserve() {
    if (particles_.capacity() < size_t(std::max(settings.maxParticles, 0)))
        particles_.reserve(size_t(settings.maxParticles));
}

void ParticleSystem::Awake() {
    Reserve();
}

void ParticleSystem::Start() {
    // A caller that already played or stopped the system decided for itself.
    if (!started_ && settings.playOnAwake) Play();
    started_ = true;
}

void ParticleSystem::OnEnable() {
    // The first enable comes before Start, which decides; later ones are a re-show.
    if (started_ && settings.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    playing_ = false;
    particles_.clear();
}

void ParticleSystem::Play() {
    started_ = true;
    Reserve();
    playing_ = true;
    stopped_ = false;
    cycleTime_ = 0;
    emitAccumulator_ = 0;
    nextBurst_ = 0;
    // Bursts at time zero go out at once, so one call shows the effect this frame.
    Simulate(0);
}

void ParticleSystem::Stop(bool clear) {
    started_ = true;
    stopped_ = true;
    if (clear) particles_.clear();
    // The system finishes (and runs its stop action) at its next update, so a Stop
    // followed by Play in the same frame just restarts it.
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count) {
    Reserve();
    for (int i = 0; i < count && int(particles_.size()) < settings.maxParticles; ++i) SpawnOne();
}

void ParticleSystem::SpawnOne() {
    Random& rng = random().cosmetic;
    const ParticleSettings& s = settings;
    const Transform* t = transform();
    Particle p;
    p.position = t->position();
    p.age = 0;
    float life = s.startLifetime;
    if (s.startLifetimeMax > s.startLifetime) life = rng.Range(s.startLifetime, s.startLifetimeMax);
    p.lifetime = std::max(life, 1e-4f);
    float speed = s.startSpeed;
    if (s.startSpeedMax > s.startSpeed) speed = rng.Range(s.startSpeed, s.startSpeedMax);
    p.size = s.startSize;
    if (s.startSizeMax > s.startSize) p.size = rng.Range(s.startSize, s.startSizeMax);
    p.rotation = 0;
    if (s.startRotationMax > 0) p.rotation = rng.Range(-s.startRotationMax, s.startRotationMax);
    float colorT = rng.Value();
    p.color = Color::Lerp(s.startColor.min, s.startColor.max, colorT);

    if (!s.shapeEnabled) {
        // From a point, straight along the emitter's forward axis (away from the
        // camera): the particle stays where it was born on screen.
        p.velocity = {0, 0, speed};
    } else if (s.shape == EmissionShape::Circle) {
        float angle = rng.Range(0.0f, 360.0f);
        float radial = rng.Value();
        Vec2 dir = mathf::Rotate({1, 0}, angle);
        // Square root keeps the origins evenly spread over the disc.
        float r = s.shapeRadius * std::sqrt(radial);
        p.position.x += dir.x * r;
        p.position.y += dir.y * r;
        p.velocity = {dir.x * speed, dir.y * speed, 0};
    } else {
        float angle = rng.Range(-s.shapeAngle, s.shapeAngle);
        float offset = rng.Range(-1.0f, 1.0f);
        Vec2 up = t->up();
        Vec2 side{up.y, -up.x};
        p.position.x += side.x * offset * s.shapeRadius;
        p.position.y += side.y * offset * s.shapeRadius;
        Vec2 dir = mathf::Rotate(up, angle);
        p.velocity = {dir.x * speed, dir.y * speed, 0};
    }
    particles_.push_back(p);
}

void ParticleSystem::Update() {
    if (!playing_ && particles_.empty()) return;
    Simulate(time().deltaTime * settings.simulationSpeed);
}

void ParticleSystem::Simulate(float dt) {
    const ParticleSettings& s = settings;
    // Age and move what is alive first, so particles born this step start at rest.
    if (dt > 0) {
        Renderer* renderer = s.collision ? scene().GetSystem<Renderer>() : nullptr;
        const ParticleCollisionQuery* query =
            renderer && renderer->particleCollision ? &renderer->particleCollision : nullptr;
        float keep = s.drag > 0 ? std::max(0.0f, 1.0f - s.drag * dt) : 1.0f;
        size_t w = 0;
        for (size_t i = 0; i < particles_.size(); ++i) {
            Particle p = particles_[i];
            p.age += dt;
            if (p.age >= p.lifetime) continue;
            p.velocity.y -= kGravity * s.gravityModifier * dt;
            p.velocity = p.velocity * keep;
            Vec3 next = p.position + p.velocity * dt;
            Vec2 hit, normal;
            if (query && (*query)(p.position.xy(), next.xy(), hit, normal)) {
                Vec2 v = p.velocity.xy();
                Vec2 vn = normal * Vec2::Dot(v, normal);
                Vec2 vt = v - vn;
                v = vt * (1.0f - s.collisionDampen) - vn * s.bounce;
                p.velocity = {v.x, v.y, p.velocity.z};
                next = {hit.x + normal.x * 0.01f, hit.y + normal.y * 0.01f, next.z};
                p.lifetime -= p.lifetime * s.lifetimeLoss;
            }
            p.position = next;
            p.rotation += s.angularVelocity * dt;
            particles_[w++] = p;
        }
        particles_.resize(w);
    }

    if (playing_ && !stopped_) {
        cycleTime_ += dt;
        // Bursts are kept in time order; each fires once per cycle when its time is reached.
        while (nextBurst_ < s.bursts.size() && double(s.bursts[nextBurst_].time) <= cycleTime_) {
            const ParticleBurst& b = s.bursts[nextBurst_++];
            Emit(b.count < 0 ? s.maxParticles : b.count);
        }
        if (s.rateOverTime > 0) {
            emitAccumulator_ += s.rateOverTime * dt;
            int n = int(emitAccumulator_);
            emitAccumulator_ -= float(n);
            Emit(n);
        }
        if (cycleTime_ >= double(s.duration)) {
            if (s.looping) {
                cycleTime_ = std::fmod(cycleTime_, double(std::max(s.duration, 1e-3f)));
                nextBurst_ = 0;
            } else {
                stopped_ = true;
            }
        }
    }

    if (playing_ && stopped_ && particles_.empty()) {
        playing_ = false;
        if (s.stopAction == StopAction::Destroy)
            scene().Destroy(gameObject());
        else if (s.stopAction == StopAction::Disable)
            gameObject()->SetActive(false);
    }
}

bool ParticleSystem::GetWorldBounds(WorldBounds& out) const {
    if (particles_.empty()) return false;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f, big = 0;
    for (const Particle& p : particles_) {
        minX = std::min(minX, p.position.x);
        maxX = std::max(maxX, p.position.x);
        minY = std::min(minY, p.position.y);
        maxY = std::max(maxY, p.position.y);
        big = std::max(big, p.size);
    }
    float pad = big * std::max(1.0f, settings.endSize) * 0.5f;
    out.rect = {minX - pad, minY - pad, maxX - minX + 2 * pad, maxY - minY + 2 * pad};
    out.z = transform()->position().z;
    return true;
}

void ParticleSystem::Draw(const DrawContext& ctx) {
    if (particles_.empty()) return;
    const Sprite* sprite = settings.sprite ? settings.sprite : ctx.atlas.Get("circle");
    BlendMode blend = settings.additive ? BlendMode::Additive : sprite->blend;
    // The size is the sprite's longer side, so long sprites (swords, beams) keep their shape.
    float longer = float(std::max(sprite->region.w, sprite->region.h));
    float aspectX = longer > 0 ? float(sprite->region.w) / longer : 1.0f;
    float aspectY = longer > 0 ? float(sprite->region.h) / longer : 1.0f;
    for (const Particle& p : particles_) {
        float t = p.age / p.lifetime;
        float size = p.size * (1.0f + (settings.endSize - 1.0f) * t);
        Color c = p.color;
        c.a *= 1.0f + (settings.endAlpha - 1.0f) * t;
        Vec2 right = mathf::Rotate({size * aspectX, 0}, p.rotation);
        Vec2 up = mathf::Rotate({0, size * aspectY}, p.rotation);
        ctx.DrawSpriteAxes(*sprite, p.position, right, up, Color32::From(c), blend);
    }
}

}  // namespace ember
