#pragma once
// What the frame benchmarks stand on: the game scene as the application builds it
// (headless), and a bare Box2D copy of its physics world to measure a frame against.
#include <box2d/box2d.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"

namespace bench {

// The scene with the systems the application gives it, headless, before the game
// scene is loaded into it.
inline std::unique_ptr<ember::Scene> MakeHeadlessScene() {
    ember::Log::SetQuiet(true);
    auto scene = std::make_unique<ember::Scene>();
    scene->AddSystem<ember::PhysicsWorld>();
    scene->AddSystem<ember::Renderer>(*scene);
    ember::MixerDef def;
    def.device = ember::MixerDef::Device::Null;
    scene->AddSystem<ember::Mixer>(def);
    emberstep::RegisterGameScenes(*scene);
    return scene;
}

// The game scene as the application builds it, headless.
inline std::unique_ptr<ember::Scene> MakeGameScene() {
    auto scene = MakeHeadlessScene();
    scene->random.Seed(1);
    scene->LoadSceneNow(0);
    return scene;
}

// The game's layer matrix for the copy: each copied fixture keeps its collider's
// layer in its user data.
class CopiedLayers : public b2ContactFilter {
public:
    explicit CopiedLayers(const ember::PhysicsWorld& w) : w_(w) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return w_.LayersCollide(int(a->GetUserData().pointer), int(b->GetUserData().pointer));
    }

private:
    const ember::PhysicsWorld& w_;
};

// Where each body of the game's world stood at some step. The game moves its
// kinematic shots by their transforms, so Box2D sees them teleported with no
// velocity: a copy of one moment would leave them standing and skip the broad-phase
// work their motion costs the game. Two moments give them their motion.
struct Poses {
    std::vector<std::pair<const b2Body*, b2Vec2>> at;
    long step = 0;
};
inline Poses PosesOf(const ember::PhysicsWorld& physics) {
    Poses p;
    p.step = physics.stepCount();
    for (const b2Body* b = physics.box2d().GetBodyList(); b; b = b->GetNext())
        p.at.push_back({b, b->GetPosition()});
    return p;
}

// A kinematic body without velocity that moved between `earlier` and now moves on at
// its mean velocity since; one that jumped (parked, or fired anew) keeps standing.
inline b2Vec2 VelocityOf(const b2Body& b, const Poses* earlier, long stepsSince, float step) {
    b2Vec2 v = b.GetLinearVelocity();
    if (!earlier || b.GetType() != b2_kinematicBody || v.LengthSquared() > 0 || stepsSince <= 0) return v;
    constexpr float kFastestShot = 60.0f;  // units a second; farther jumps are teleports
    for (const auto& [body, pos] : earlier->at) {
        if (body != &b) continue;
        const b2Vec2 moved = (b.GetPosition() - pos);
        const b2Vec2 mean = (1.0f / (float(stepsSince) * step)) * moved;
        return mean.Length() <= kFastestShot ? mean : v;
    }
    return v;
}

// Every body of the game's Box2D world with its pose, velocities, mass and shapes,
// in a world of its own that nothing else touches.
inline void CopyWorld(const b2World& from, b2World& to, const Poses* earlier = nullptr, long stepsSince = 0,
                      float step = 0) {
    for (const b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
        b2BodyDef def;
        def.type = b->GetType();
        def.position = b->GetPosition();
        def.angle = b->GetAngle();
        def.linearVelocity = VelocityOf(*b, earlier, stepsSince, step);
        def.angularVelocity = b->GetAngularVelocity();
        def.linearDamping = b->GetLinearDamping();
        def.angularDamping = b->GetAngularDamping();
        def.allowSleep = b->IsSleepingAllowed();
        def.awake = b->IsAwake();
        def.fixedRotation = b->IsFixedRotation();
        def.bullet = b->IsBullet();
        def.enabled = b->IsEnabled();
        def.gravityScale = b->GetGravityScale();
        b2Body* copy = to.CreateBody(&def);
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.density = f->GetDensity();
            fd.isSensor = f->IsSensor();
            fd.filter = f->GetFilterData();
            const auto* c =
                reinterpret_cast<const ember::Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
            fd.userData.pointer = uintptr_t(c ? c->builtLayer() : 0);
            copy->CreateFixture(&fd);
        }
        if (def.type == b2_dynamicBody) {
            b2MassData md;
            b->GetMassData(&md);
            copy->SetMassData(&md);
        }
    }
}

// A copy of the game's world as it is now, stepped beside the game: each game frame
// of `frameTime` is followed by the copy's 0.02 s steps that its own accumulator
// holds, as the scene steps, so the two are interleaved frame by frame.
class RawCopy {
public:
    // With `earlier` poses of the same world, kinematic bodies the game moves by
    // their transforms get the motion they had since (see Poses).
    explicit RawCopy(const ember::PhysicsWorld& physics, double step, const Poses* earlier = nullptr)
        : physics_(physics), step_(step), world_(physics.box2d().GetGravity()), layers_(physics) {
        world_.SetContactFilter(&layers_);
        CopyWorld(physics.box2d(), world_, earlier, earlier ? physics.stepCount() - earlier->step : 0,
                  float(step));
        // The copy's own warm-up: its first steps build every contact.
        for (int i = 0; i < 50; ++i) Step();
    }
    // Advances the copy by one frame's time; the time of each step taken goes to `us`.
    void Advance(double frameTime, std::vector<double>& us) {
        using Clock = std::chrono::steady_clock;
        clock_ += frameTime;
        while (clock_ + 1e-9 >= step_) {
            clock_ -= step_;
            const auto r0 = Clock::now();
            Step();
            const auto r1 = Clock::now();
            us.push_back(std::chrono::duration<double, std::micro>(r1 - r0).count());
        }
    }
    const b2World& world() const { return world_; }
    int MovingKinematicBodies() const {
        int n = 0;
        for (const b2Body* b = world_.GetBodyList(); b; b = b->GetNext())
            n += b->GetType() == b2_kinematicBody && b->GetLinearVelocity().LengthSquared() > 0 ? 1 : 0;
        return n;
    }

private:
    void Step() { world_.Step(float(step_), physics_.velocityIterations, physics_.positionIterations); }
    const ember::PhysicsWorld& physics_;
    double step_;
    double clock_ = 0;
    b2World world_;
    CopiedLayers layers_;
};

}  // namespace bench
