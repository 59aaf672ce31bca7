/*
 * Keeps a body's settings on the component and mirrors them into a Box2D body while one exists.
 * Setters for velocity, mass, damping and the like store their value first and pass it on only if
 * body_ is set, so they work before a body exists. Getters for motion and pose prefer the live
 * Box2D value and fall back to the stored one or the transform. Work that touches the world's own
 * lists or mass goes through PhysicsWorld, found on the first enable. Angles are degrees here and
 * radians in Box2D.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace ember {

Rigidbody2D::~Rigidbody2D() {
    if (world_) world_->Forget(*this);
}

void Rigidbody2D::OnEnable() {
    if (!world_) world_ = scene().GetSystem<PhysicsWorld>();
    if (!world_) {
        Log::WarningOnce("physics/no-world", "a rigidbody was enabled in a scene without a PhysicsWorld");
        return;
    }
    // Inside a batch the body is only noted for later; OnDisable clears deferred_ again if the
    // component goes off before the batch ends.
    if (world_->batching()) return world_->DeferBody(*this);
    world_->EnableBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (deferred_) {
        deferred_ = false;  // never reached Box2D
        return;
    }
    if (world_) world_->DisableBody(*this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type_ == type) return;
    type_ = type;
    // SetVelocity and SetAngularVelocity refuse static bodies, so the stored speeds are cleared
    // here, or a later switch back to Dynamic would find the old ones.
    if (type != RigidbodyType2D::Dynamic && type != RigidbodyType2D::Kinematic) {
        velocity_ = {};
        angularVelocity_ = 0;
    }
    if (body_) world_->ApplyBodyType(*this);
}

Vec2 Rigidbody2D::velocity() const {
    if (!body_) return velocity_;
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (type_ == RigidbodyType2D::Static) return;
    velocity_ = v;
    if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (type_ == RigidbodyType2D::Static) return;
    angularVelocity_ = degreesPerSecond;
    if (body_) body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    // Without a body the push is dropped, not kept for later. With mass 2, a Force of 4 over a
    // 0.02 s step adds 0.04 to the speed, an Impulse of 4 adds 2 at once. The true argument wakes
    // a sleeping body.
    if (!body_ || type_ != RigidbodyType2D::Dynamic) return;
    if (mode == ForceMode2D::Force)
        body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
    else
        body_->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!body_ || type_ != RigidbodyType2D::Dynamic) return;
    if (mode == ForceMode2D::Force)
        body_->ApplyTorque(torque, true);
    else
        body_->ApplyAngularImpulse(torque, true);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (!body_) return;
    body_->SetFixedRotation(freeze);
    // SetFixedRotation makes Box2D recompute the mass from the fixtures' densities, so the
    // component's own mass must be applied again after it.
    world_->ApplyMass(*this);
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    if (body_) body_->SetGravityScale(scale);
}

void Rigidbody2D::SetMass(float mass) {
    // Zero, negative and NaN masses all fail the test and become 1e-4, so the stored mass is
    // always positive.
    mass_ = mass > 0 ? mass : 1e-4f;
    if (body_) world_->ApplyMass(*this);
}

void Rigidbody2D::SetDrag(float drag) {
    drag_ = drag;
    if (body_) body_->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    if (body_) body_->SetAngularDamping(drag);
}

Vec2 Rigidbody2D::position() const {
    // With a body this is the body's pose, which lags behind a transform that game code has just
    // moved until the next sync.
    if (!body_) return gameObject()->transform()->position().xy();
    b2Vec2 p = body_->GetPosition();
    return {p.x, p.y};
}

void Rigidbody2D::SetPosition(Vec2 p) {
    Transform* t = gameObject()->transform();
    t->SetPosition(p);
    // Cancels a pending MovePosition, which would otherwise sweep the body away from here in the
    // next step. A pending MoveRotation stays.
    hasMoveTarget_ = false;
    if (!body_) return;
    body_->SetTransform(b2Vec2(p.x, p.y), body_->GetAngle());
    if (type_ != RigidbodyType2D::Static) body_->SetAwake(true);
    // Read back from the transform rather than taken from p, so the record matches what the
    // transform itself reports.
    syncedPos_ = t->position().xy();
}

float Rigidbody2D::rotation() const {
    return body_ ? body_->GetAngle() * kRad2Deg : gameObject()->transform()->rotation();
}

void Rigidbody2D::SetRotation(float degrees) {
    Transform* t = gameObject()->transform();
    t->SetRotation(degrees);
    hasRotationTarget_ = false;
    if (!body_) return;
    body_->SetTransform(body_->GetPosition(), degrees * kDeg2Rad);
    if (type_ != RigidbodyType2D::Static) body_->SetAwake(true);
    syncedRot_ = t->rotation();
}

void Rigidbody2D::MovePosition(Vec2 target) {
    // With no body there is nothing to sweep, so the transform jumps at once.
    if (!body_) {
        gameObject()->transform()->SetPosition(target);
        return;
    }
    // Only the target is kept until the step; a second call before then replaces it.
    hasMoveTarget_ = true;
    moveTarget_ = target;
    world_->Drive(*this);
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!body_) {
        gameObject()->transform()->SetRotation(degrees);
        return;
    }
    hasRotationTarget_ = true;
    rotationTarget_ = degrees;
    world_->Drive(*this);
}

void Rigidbody2D::SetFollowsTransform(bool follow) {
    if (followsTransform_ == follow) return;
    followsTransform_ = follow;
    if (body_) world_->ApplyFollow(*this);
}

// Uses world_ unchecked, so the watch may be attached only after OnEnable has found a world.
int32_t Rigidbody2D::Watch::OnWatchedChange(Transform&) {
    return rb.world_->Moved(rb);
}

bool Rigidbody2D::IsAwake() const {
    return body_ && body_->IsAwake();
}

void Rigidbody2D::WakeUp() {
    if (body_ && type_ != RigidbodyType2D::Static) body_->SetAwake(true);
}

void Rigidbody2D::Sleep() {
    // Box2D zeroes a body's velocities when it is put to sleep, so velocity() then reads zero
    // while velocity_ keeps the last value set.
    if (body_) body_->SetAwake(false);
}

void Rigidbody2D::SetSleepingAllowed(bool allowed) {
    sleepingAllowed_ = allowed;
    if (body_) body_->SetSleepingAllowed(allowed);
}

void Rigidbody2D::SetSimulated(bool simulated) {
    if (simulated_ == simulated) return;
    simulated_ = simulated;
    // On a disabled or inactive component only the flag changes.
    if (!world_ || !isActiveAndEnabled()) return;
    if (simulated)
        world_->EnableBody(*this);
    else
        world_->DisableBody(*this);
}

}  // namespace ember
