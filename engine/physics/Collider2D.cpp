/*
 * Ties a collider's settings and lifetime to a Box2D fixture managed by the scene's PhysicsWorld.
 * Enabling attaches the collider, or defers it while the world is batching; disabling undoes
 * whichever happened, and destruction makes the world forget it. Changes to shape, offset or
 * trigger rebuild the fixture, while friction and bounciness are set on it in place.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace ember {

namespace {
// Collider ids key the contact table; they are never reused, so a stale pair can
// never be mistaken for a new collider's.
uint32_t NextColliderId() {
    static uint32_t next = 1;
    return next++;
}
}  // namespace

Collider2D::Collider2D(Shape shape) : shape_(shape), id_(NextColliderId()) {}

// Passes a change of the watched transform on to the world together with the collider that owns
// this watch.
int32_t Collider2D::Watch::OnWatchedChange(Transform&) {
    return c.world_->Moved(c);
}

Collider2D::~Collider2D() {
    if (world_) world_->Forget(*this);
}

void Collider2D::OnEnable() {
    live_ = true;
    // Looked up once and kept, so enabling again reuses the same world.
    if (!world_) world_ = scene().GetSystem<PhysicsWorld>();
    if (!world_) {
        Log::WarningOnce("physics/no-world", "a collider was enabled in a scene without a PhysicsWorld");
        return;
    }
    if (world_->batching()) return world_->DeferCollider(*this);
    world_->AttachCollider(*this);
}

void Collider2D::OnDisable() {
    live_ = false;
    // Cancels an attach that is still waiting; there is nothing to detach yet.
    if (deferred_) {
        deferred_ = false;  // never reached Box2D
        return;
    }
    if (world_) world_->DetachCollider(*this);
}

void Collider2D::ShapeChanged() {
    // Without a fixture only the stored setting changes.
    if (world_ && fixture_) world_->RebuildCollider(*this);
}

void Collider2D::SetTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();  // triggers carry no mass, so the body's mass changes too
}

void Collider2D::SetOffset(Vec2 offset) {
    if (offset_ == offset) return;
    offset_ = offset;
    ShapeChanged();
}

void Collider2D::SetFriction(float friction) {
    friction_ = friction;
    if (fixture_) fixture_->SetFriction(friction);
}

void Collider2D::SetBounciness(float bounciness) {
    bounciness_ = bounciness;
    if (fixture_) fixture_->SetRestitution(bounciness);
}

Bounds2D Collider2D::bounds() const {
    // Without a fixture the bounds have zero size, at the object's position or at the origin when
    // there is no object.
    if (!fixture_) return {gameObject() ? gameObject()->transform()->position().xy() : Vec2{}, {}};
    b2AABB box;
    const b2Shape* shape = fixture_->GetShape();
    shape->ComputeAABB(&box, fixture_->GetBody()->GetTransform(), 0);
    // Polygons carry a collision skin; the bounds are of the shape itself.
    float skin = shape->GetType() == b2Shape::e_polygon ? shape->m_radius : 0.0f;
    // A polygon's box reaches m_radius too far on each side, so both corners move inward. A
    // circle's m_radius is its real radius and stays.
    Vec2 lo{box.lowerBound.x + skin, box.lowerBound.y + skin};
    Vec2 hi{box.upperBound.x - skin, box.upperBound.y - skin};
    return {(lo + hi) * 0.5f, hi - lo};
}

bool Collider2D::OverlapPoint(Vec2 p) const {
    return fixture_ && fixture_->TestPoint(b2Vec2(p.x, p.y));
}

bool Collider2D::IsTouching(const Collider2D& other) const {
    return world_ && world_->IsTouching(*this, other);
}

bool Collider2D::IsTouchingLayers(uint32_t layerMask) const {
    return world_ && world_->IsTouchingLayers(*this, layerMask);
}

}  // namespace ember
