#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include <cmath>

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/ShapeOverlap.h"

namespace ember {

namespace {

// Smallest half extent or radius a shape is built with: Box2D needs an area to
// compute a mass, and a collider scaled to zero must not break the step.
constexpr float kMinExtent = 0.001f;
// Box2D caps a body's travel per step; moves beyond this teleport instead of sweeping.
constexpr float kMaxSweep = 0.95f * b2_maxTranslation;
constexpr float kMaxSweepTurn = 0.95f * b2_maxRotation;
// How far a child collider must move on its body before its shape is rebuilt.
constexpr float kShapeMoveTolerance = 1e-4f;
constexpr float kShapeTurnTolerance = 1e-3f;  // degrees
// Slack around a shape's box in the overlap pass, far above float rounding at stage
// coordinates and far below any shape.
constexpr float kOverlapMargin = 1e-2f;

b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 FromB2(b2Vec2 v) {
    return {v.x, v.y};
}

Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Dynamic:
            return b2_dynamicBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            break;
    }
    return b2_staticBody;
}

bool Passes(const QueryFilter& filter, const b2Fixture* f) {
    return filter.Accepts(ColliderOf(f)->builtLayer(), f->IsSensor());
}

int ClampLayer(int layer) {
    return layer >= 0 && layer < 32 ? layer : 0;
}

Vec2 BodyVelocity(const Collider2D* c) {
    const b2Fixture* f = c ? c->fixture() : nullptr;
    return f ? FromB2(f->GetBody()->GetLinearVelocity()) : Vec2{};
}

// Exact overlap of two shapes, without the collision skin Box2D adds to polygons:
// a query the size of a grid cell must not find the neighbouring cells' blocks.
bool ShapesOverlap(const b2Shape& a, const b2Transform& xa, const b2Shape& b, const b2Transform& xb) {
    b2DistanceInput in;
    in.proxyA.Set(&a, 0);
    in.proxyB.Set(&b, 0);
    in.transformA = xa;
    in.transformB = xb;
    in.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    float radii = (a.GetType() == b2Shape::e_circle ? a.m_radius : 0.0f) +
                  (b.GetType() == b2Shape::e_circle ? b.m_radius : 0.0f);
    return out.distance <= radii + 10.0f * b2_epsilon;
}

}  // namespace

// Box2D's filter bits hold 16 layers; ours are 32, so the matrix is asked directly.
class PhysicsWorld::LayerFilter : public b2ContactFilter {
public:
    explicit LayerFilter(const PhysicsWorld& w) : w_(w) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return w_.LayersCollide(ColliderOf(a)->builtLayer(), ColliderOf(b)->builtLayer());
    }

private:
    const PhysicsWorld& w_;
};

// Box2D's contact callbacks: they only update the pair table.
class PhysicsWorld::Recorder : public b2ContactListener {
public:
    explicit Recorder(PhysicsWorld& w) : w_(w) {}
    void BeginContact(b2Contact* c) override { w_.OnContactBegin(c); }
    void EndContact(b2Contact* c) override { w_.OnContactEnd(c); }

private:
    PhysicsWorld& w_;
};

// Trigger pairs Box2D does not make (neither body dynamic), for the shapes of one body
// that moved or changed since the last pass: one query covers them all.
class PhysicsWorld::OverlapCollector : public b2QueryCallback {
public:
    static constexpr int kMaxShapes = 8;

    OverlapCollector(PhysicsWorld& w, b2Body* body)
        : w_(w), body_(body), selfStatic_(body->GetType() == b2_staticBody) {}
    // Adds a shape of the body; false when full.
    bool Add(b2Fixture* f) {
        if (count_ == kMaxShapes) return false;
        Shape& s = shapes_[count_++];
        s.fixture = f;
        s.collider = ColliderOf(f);
        s.sensor = f->IsSensor();
        // The shape's box where it now stands (Box2D's own box spans the whole step's
        // sweep), skin included; the margin also covers shapes that b2TestOverlap
        // counts as touching while a hair apart.
        f->GetShape()->ComputeAABB(&s.box, body_->GetTransform(), 0);
        s.box.lowerBound -= b2Vec2(kOverlapMargin, kOverlapMargin);
        s.box.upperBound += b2Vec2(kOverlapMargin, kOverlapMargin);
        if (count_ == 1)
            box_ = s.box;
        else
            box_.Combine(s.box);
        return true;
    }
    b2Body* body() const { return body_; }
    void Run(b2World& world) {
        if (count_ > 0) world.QueryAABB(this, box_);
    }
    bool ReportFixture(b2Fixture* o) override {
        const b2Body* ob = o->GetBody();
        if (ob == body_) return true;
        const b2BodyType type = ob->GetType();
        if (type == b2_dynamicBody || (selfStatic_ && type == b2_staticBody)) return true;
        for (int k = 0; k < count_; ++k) Test(shapes_[k], o, ob, type);
        return true;
    }

private:
    struct Shape {
        b2Fixture* fixture;
        Collider2D* collider;
        b2AABB box;
        bool sensor;
    };

    void Test(const Shape& s, b2Fixture* o, const b2Body* ob, b2BodyType type) {
        if (!s.sensor && !o->IsSensor()) return;
        Collider2D* sc = s.collider;
        Collider2D* oc = ColliderOf(o);
        // Two shapes that both moved find each other from both sides: keep one.
        if (oc->passStep_ == w_.stepCounter_ && oc->passMoved_ && oc->id_ < sc->id_) return;
        if (!w_.LayersCollide(sc->builtLayer_, oc->builtLayer_)) return;
        // The other shape's box holds it where it now stands, skin included.
        if (!b2TestOverlap(s.box, o->GetAABB(0))) return;
        // Always the same order for a pair (a kinematic shape first, else the older
        // collider), so the verdict does not depend on which side asked.
        const bool selfFirst = type == b2_staticBody || (!selfStatic_ && sc->id_ < oc->id_);
        const b2Shape* ss = s.fixture->GetShape();
        const b2Shape* os = o->GetShape();
        const b2Transform& sx = body_->GetTransform();
        const b2Transform& ox = ob->GetTransform();
        const bool overlap =
            selfFirst ? ShapesOverlapWithSkin(*ss, sx, *os, ox) : ShapesOverlapWithSkin(*os, ox, *ss, sx);
        if (!overlap) return;
        bool added = false;
        ContactPair& p = w_.pairs_.FindOrAdd(sc, sc->id(), oc, oc->id(), added);
        if (p.removed) return;
        if (added) p.trigger = true;
        p.manual = true;
        p.seenStep = w_.stepCounter_;
        if (!p.touching) {
            p.touching = true;
            p.contact = nullptr;
            p.resync = false;
            if (!p.inA && !p.inB) p.enterVelocity = BodyVelocity(p.b) - BodyVelocity(p.a);
        }
    }

    PhysicsWorld& w_;
    b2Body* body_;
    bool selfStatic_;
    Shape shapes_[kMaxShapes];
    int count_ = 0;
    b2AABB box_;
};

namespace {

class ShapeQuery : public b2QueryCallback {
public:
    ShapeQuery(const b2Shape& shape, const b2Transform& xf, QueryFilter filter, std::vector<Collider2D*>& out,
               bool firstOnly)
        : shape_(shape), xf_(xf), filter_(filter), out_(out), firstOnly_(firstOnly) {}
    bool ReportFixture(b2Fixture* f) override {
        if (!Passes(filter_, f)) return true;
        if (!ShapesOverlap(shape_, xf_, *f->GetShape(), f->GetBody()->GetTransform())) return true;
        out_.push_back(ColliderOf(f));
        return !firstOnly_;
    }

private:
    const b2Shape& shape_;
    const b2Transform& xf_;
    QueryFilter filter_;
    std::vector<Collider2D*>& out_;
    bool firstOnly_;
};

class PointQuery : public b2QueryCallback {
public:
    PointQuery(b2Vec2 p, QueryFilter filter, std::vector<Collider2D*>& out, bool firstOnly)
        : p_(p), filter_(filter), out_(out), firstOnly_(firstOnly) {}
    bool ReportFixture(b2Fixture* f) override {
        if (!Passes(filter_, f)) return true;
        if (!f->TestPoint(p_)) return true;
        out_.push_back(ColliderOf(f));
        return !firstOnly_;
    }

private:
    b2Vec2 p_;
    QueryFilter filter_;
    std::vector<Collider2D*>& out_;
    bool firstOnly_;
};

class Waker : public b2QueryCallback {
public:
    bool ReportFixture(b2Fixture* f) override {
        b2Body* b = f->GetBody();
        if (b->GetType() != b2_staticBody) b->SetAwake(true);
        return true;
    }
};

class NearestRay : public b2RayCastCallback {
public:
    explicit NearestRay(QueryFilter filter) : filter_(filter) {}
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        if (!Passes(filter_, f)) return -1;
        hit.collider = ColliderOf(f);
        hit.point = FromB2(point);
        hit.normal = FromB2(normal);
        hit.fraction = fraction;
        return fraction;  // clip the ray: only nearer hits are reported from here on
    }
    RaycastHit2D hit;

private:
    QueryFilter filter_;
};

}  // namespace

PhysicsWorld::PhysicsWorld(Vec2 gravity)
    : world_(std::make_unique<b2World>(ToB2(gravity))),
      recorder_(std::make_unique<Recorder>(*this)),
      filter_(std::make_unique<LayerFilter>(*this)) {
    world_->SetContactListener(recorder_.get());
    world_->SetContactFilter(filter_.get());
    for (uint32_t& m : layerMask_) m = 0xFFFFFFFFu;
    bodies_.reserve(1024);
    colliders_.reserve(2048);
    statics_.reserve(1024);
    exitQueue_.reserve(256);
    scratch_.reserve(64);
    detachScratch_.reserve(64);
    queryScratch_.reserve(64);
    passQueue_.reserve(1024);
    movedBodies_.reserve(1024);
    movedShapes_.reserve(2048);
    writtenBack_.reserve(1024);
    shapeQueue_.reserve(2048);
    driven_.reserve(256);
    bodyVisit_.reserve(1024);
    staticVisit_.reserve(1024);
    shapeVisit_.reserve(2048);
}

PhysicsWorld::~PhysicsWorld() {
    // Components outlive nothing here (the scene frees them first), but never let a
    // late callback reach a half-destroyed bridge.
    world_->SetContactListener(nullptr);
    world_->SetContactFilter(nullptr);
}

Vec2 PhysicsWorld::gravity() const {
    return FromB2(world_->GetGravity());
}
void PhysicsWorld::SetGravity(Vec2 g) {
    world_->SetGravity(ToB2(g));
}

// --- layers ---

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    if (collide) {
        layerMask_[a] |= 1u << b;
        layerMask_[b] |= 1u << a;
    } else {
        layerMask_[a] &= ~(1u << b);
        layerMask_[b] &= ~(1u << a);
    }
    for (Collider2D* c : colliders_)
        if (c->builtLayer_ == a || c->builtLayer_ == b) RefreshFilter(*c);
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (layerMask_[a] >> b) & 1u;
}

uint32_t PhysicsWorld::LayerCollisionMask(int layer) const {
    return layerMask_[ClampLayer(layer)];
}

void PhysicsWorld::RefreshFilter(Collider2D& c) {
    if (!c.fixture_) return;
    c.builtLayer_ = ClampLayer(c.gameObject()->layer());
    c.passStep_ = Collider2D::kNoPass;
    // Box2D re-asks the contact filter for this fixture's existing contacts in the
    // next step; the same-place SetTransform makes that step also look for new ones.
    c.fixture_->Refilter();
    b2Body* body = c.fixture_->GetBody();
    body->SetTransform(body->GetPosition(), body->GetAngle());
}

// --- batches ---

void PhysicsWorld::BeginBatch() {
    batching_ = true;
}

void PhysicsWorld::DeferBody(Rigidbody2D& rb) {
    rb.world_ = this;
    Scene::WatchDestroy(*rb.gameObject(), *this);
    if (!rb.inBatch_) pendingBodies_.push_back(&rb);
    rb.inBatch_ = true;
    rb.deferred_ = true;
}

void PhysicsWorld::DeferCollider(Collider2D& c) {
    c.world_ = this;
    Scene::WatchDestroy(*c.gameObject(), *this);
    if (!c.inBatch_) pendingColliders_.push_back(&c);
    c.inBatch_ = true;
    c.deferred_ = true;
}

void PhysicsWorld::EndBatch() {
    if (!batching_) return;
    batching_ = false;
    // Bodies first, so the colliders they own land on them rather than on static bodies.
    for (Rigidbody2D* rb : pendingBodies_) {
        if (!rb) continue;
        rb->inBatch_ = false;
        if (!rb->deferred_) continue;
        rb->deferred_ = false;
        if (rb->isActiveAndEnabled()) EnableBody(*rb);
    }
    for (Collider2D* c : pendingColliders_) {
        if (!c) continue;
        c->inBatch_ = false;
        if (!c->deferred_) continue;
        c->deferred_ = false;
        if (c->live_ && c->isActiveAndEnabled()) AttachCollider(*c);
    }
    pendingBodies_.clear();
    pendingColliders_.clear();
}

// --- bodies and fixtures ---

Rigidbody2D* PhysicsWorld::OwningBody(const Collider2D& c) {
    return c.gameObject() ? c.gameObject()->GetComponentInParent<Rigidbody2D>() : nullptr;
}

void PhysicsWorld::EnableBody(Rigidbody2D& rb) {
    rb.world_ = this;
    Scene::WatchDestroy(*rb.gameObject(), *this);
    if (rb.body_ || !rb.simulated_) return;
    Transform* t = rb.gameObject()->transform();
    b2BodyDef def;
    def.type = ToB2(rb.type_);
    Vec2 p = t->position().xy();
    float rot = t->rotation();
    def.position = ToB2(p);
    def.angle = rot * kDeg2Rad;
    // A body that follows its transform moves only when a step sends it somewhere.
    const bool follows = Follows(rb);
    def.linearVelocity = follows ? b2Vec2(0, 0) : ToB2(rb.velocity_);
    def.angularVelocity = follows ? 0.0f : rb.angularVelocity_ * kDeg2Rad;
    def.fixedRotation = rb.freezeRotation_;
    def.gravityScale = rb.gravityScale_;
    def.linearDamping = rb.drag_;
    def.angularDamping = rb.angularDrag_;
    def.allowSleep = rb.sleepingAllowed_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.body_ = world_->CreateBody(&def);
    worldUsed_ = true;
    rb.syncedPos_ = p;
    rb.syncedRot_ = rot;
    rb.hasMoveTarget_ = rb.hasRotationTarget_ = false;
    rb.index_ = int(bodies_.size());
    bodies_.push_back(&rb);
    t->AddWatcher(rb.watch_);
    ReattachHierarchy(rb);
    ApplyMass(rb);
}

void PhysicsWorld::ReattachHierarchy(Rigidbody2D& rb) {
    // Colliders that were enabled before this body existed sit on static bodies (or
    // wait for it); move the ones this body owns onto it.
    const size_t mark = scratch_.size();  // the scratch list is used like a stack
    rb.gameObject()->GetComponentsInChildren<Collider2D>(scratch_, false);
    for (size_t i = mark; i < scratch_.size(); ++i) {
        Collider2D* c = scratch_[i];
        // A collider whose OnEnable has not run yet attaches itself when it does.
        if (!c->live_ || !c->isActiveAndEnabled()) continue;
        if ((c->fixture_ && c->rb_ == &rb) || OwningBody(*c) != &rb) continue;
        DropFixture(*c);
        AttachCollider(*c);
    }
    scratch_.resize(mark);
}

void PhysicsWorld::DisableBody(Rigidbody2D& rb) {
    if (!rb.body_) return;
    b2Body* body = rb.body_;
    rb.velocity_ = FromB2(body->GetLinearVelocity());
    rb.angularVelocity_ = body->GetAngularVelocity() * kRad2Deg;
    size_t mark = detachScratch_.size();
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) detachScratch_.push_back(ColliderOf(f));
    ++exitDepth_;
    for (size_t i = mark; i < detachScratch_.size(); ++i) DetachCollider(*detachScratch_[i]);
    world_->DestroyBody(body);
    rb.body_ = nullptr;
    Undrive(rb);
    Unwatch(rb);
    if (rb.index_ >= 0) {
        bodies_[size_t(rb.index_)] = bodies_.back();
        bodies_[size_t(rb.index_)]->index_ = rb.index_;
        bodies_.pop_back();
        rb.index_ = -1;
    }
    --exitDepth_;
    // The colliders stay enabled when only the body went away (component disabled,
    // simulation off): they become static, or wait while the body is not simulated.
    if (rb.gameObject()->activeInHierarchy() && !rb.gameObject()->destroyed()) {
        for (size_t i = mark; i < detachScratch_.size(); ++i) {
            Collider2D* c = detachScratch_[i];
            if (c->live_ && c->isActiveAndEnabled()) AttachCollider(*c);
        }
    }
    detachScratch_.resize(mark);
    if (exitDepth_ == 0 && !dispatching_) FlushExits();
}

void PhysicsWorld::ApplyBodyType(Rigidbody2D& rb) {
    if (!rb.body_) return;
    b2Body* body = rb.body_;
    body->SetType(ToB2(rb.type_));
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        ColliderOf(f)->passStep_ = Collider2D::kNoPass;
    // SetType drops the body's contacts but only finds new ones a step late; a
    // same-place SetTransform makes the next step look for them first.
    body->SetTransform(body->GetPosition(), body->GetAngle());
    ApplyMass(rb);
}

void PhysicsWorld::ApplyMass(Rigidbody2D& rb) {
    b2Body* body = rb.body_;
    if (!body || rb.type_ != RigidbodyType2D::Dynamic) return;
    // Box2D derives mass from area; the game sets a body's mass directly, so keep the
    // shape's centre and inertia distribution and rescale them to that mass.
    body->ResetMassData();
    b2MassData md;
    body->GetMassData(&md);
    if (md.mass > 0) md.I *= rb.mass_ / md.mass;
    md.mass = rb.mass_;
    body->SetMassData(&md);
}

void PhysicsWorld::AttachCollider(Collider2D& c) {
    c.world_ = this;
    Scene::WatchDestroy(*c.gameObject(), *this);
    if (c.fixture_) return;
    Rigidbody2D* rb = OwningBody(c);
    if (rb && rb->isActiveAndEnabled()) {
        c.rb_ = rb;
        if (!rb->simulated_) return;  // no shape until the body is simulated again
        if (!rb->body_) EnableBody(*rb);
        if (c.fixture_) return;  // the new body took it already
        CreateFixture(c, rb->body_);
        ApplyMass(*rb);
        return;
    }
    c.rb_ = nullptr;
    Transform* t = c.gameObject()->transform();
    b2BodyDef def;
    def.type = b2_staticBody;
    c.syncedPos_ = t->position().xy();
    c.syncedRot_ = t->rotation();
    def.position = ToB2(c.syncedPos_);
    def.angle = c.syncedRot_ * kDeg2Rad;
    c.ownBody_ = world_->CreateBody(&def);
    worldUsed_ = true;
    c.staticIndex_ = int(statics_.size());
    statics_.push_back(&c);
    CreateFixture(c, c.ownBody_);
}

void PhysicsWorld::CreateFixture(Collider2D& c, b2Body* body) {
    Transform* t = c.gameObject()->transform();
    Vec3 scale = t->lossyScale();
    Vec2 localPos{};
    float localRot = 0;
    if (c.rb_ && c.rb_->gameObject() != c.gameObject()) {
        // A collider on a child of the body's object: place it in the body's frame.
        Transform* bt = c.rb_->gameObject()->transform();
        float bodyRot = bt->rotation();
        localPos = mathf::Rotate(t->position().xy() - bt->position().xy(), -bodyRot);
        localRot = t->rotation() - bodyRot;
    }
    // A negative scale mirrors the offset; sizes use its magnitude.
    Vec2 off{c.offset_.x * scale.x, c.offset_.y * scale.y};
    Vec2 center = localPos + mathf::Rotate(off, localRot);

    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef fd;
    if (c.shape_ == Collider2D::Shape::Box) {
        float hx = std::max(std::fabs(c.size_.x * scale.x) * 0.5f, kMinExtent);
        float hy = std::max(std::fabs(c.size_.y * scale.y) * 0.5f, kMinExtent);
        box.SetAsBox(hx, hy, ToB2(center), localRot * kDeg2Rad);
        fd.shape = &box;
    } else {
        circle.m_p = ToB2(center);
        float s = std::max(std::fabs(scale.x), std::fabs(scale.y));
        circle.m_radius = std::max(std::fabs(c.radius_) * s, kMinExtent);
        fd.shape = &circle;
    }
    // Triggers carry no mass, so a sensor child does not shift its body's centre.
    fd.density = c.isTrigger_ ? 0.0f : 1.0f;
    fd.friction = c.friction_;
    fd.restitution = c.bounciness_;
    fd.isSensor = c.isTrigger_;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.builtLayer_ = ClampLayer(c.gameObject()->layer());
    c.builtScale_ = scale;
    c.builtParent_ = t->parent();
    c.builtLocalPos_ = localPos;
    c.builtLocalRot_ = localRot;
    c.fixture_ = body->CreateFixture(&fd);
    c.passStep_ = Collider2D::kNoPass;
    c.index_ = int(colliders_.size());
    colliders_.push_back(&c);
    t->AddWatcher(c.watch_);
}

void PhysicsWorld::DropFixture(Collider2D& c) {
    if (c.fixture_) {
        b2Body* body = c.fixture_->GetBody();
        b2Fixture* f = c.fixture_;
        c.fixture_ = nullptr;
        body->DestroyFixture(f);  // Box2D ends the fixture's contacts here
        if (c.rb_ && body == c.rb_->body_) ApplyMass(*c.rb_);
    }
    if (c.index_ >= 0) {
        colliders_[size_t(c.index_)] = colliders_.back();
        colliders_[size_t(c.index_)]->index_ = c.index_;
        colliders_.pop_back();
        c.index_ = -1;
    }
    Unqueue(c);
    Unwatch(c);
    if (c.ownBody_) {
        world_->DestroyBody(c.ownBody_);
        c.ownBody_ = nullptr;
    }
    if (c.staticIndex_ >= 0) {
        statics_[size_t(c.staticIndex_)] = statics_.back();
        statics_[size_t(c.staticIndex_)]->staticIndex_ = c.staticIndex_;
        statics_.pop_back();
        c.staticIndex_ = -1;
    }
    c.rb_ = nullptr;
}

void PhysicsWorld::DetachCollider(Collider2D& c) {
    if (!c.fixture_) {
        c.rb_ = nullptr;
        return;
    }
    ++exitDepth_;
    for (size_t i = 0; i < pairs_.size(); ++i) {
        ContactPair& p = pairs_[i];
        if (p.removed || (p.a != &c && p.b != &c)) continue;
        p.removed = true;
        if (p.inA || p.inB) exitQueue_.push_back(i);
    }
    DropFixture(c);
    --exitDepth_;
    if (exitDepth_ == 0 && !dispatching_) FlushExits();
}

void PhysicsWorld::RebuildCollider(Collider2D& c) {
    // The pairs stay: Box2D drops the old fixture's contacts outside a step, and the
    // next step says whether the new shape still touches (Stay) or not (Exit).
    DropFixture(c);
    AttachCollider(c);
}

bool PhysicsWorld::IsTouching(const Collider2D& a, const Collider2D& b) {
    const ContactPair* p = pairs_.Find(a.id_, b.id_);
    return p && p->touching && !p->removed;
}

bool PhysicsWorld::IsTouchingLayers(const Collider2D& c, uint32_t layerMask) {
    for (const ContactPair& p : pairs_.pairs()) {
        if (!p.touching || p.removed || !p.a || !p.b) continue;
        const Collider2D* other = p.a == &c ? p.b : p.b == &c ? p.a : nullptr;
        if (other && ((1u << other->builtLayer_) & layerMask)) return true;
    }
    return false;
}

void PhysicsWorld::Forget(Collider2D& c) {
    if (c.inBatch_)
        std::replace(pendingColliders_.begin(), pendingColliders_.end(), &c,
                     static_cast<Collider2D*>(nullptr));
    c.inBatch_ = c.deferred_ = false;
    if (c.fixture_ || c.index_ >= 0 || c.ownBody_) DetachCollider(c);
    // Exits a handler queued for this collider must reach their receivers while it exists.
    if (!exitQueue_.empty()) FlushExits();
    for (size_t i = 0; i < pairs_.size(); ++i) {
        ContactPair& p = pairs_[i];
        if (p.a == &c || p.b == &c) {
            p.removed = true;
            if (p.a == &c) p.a = nullptr;
            if (p.b == &c) p.b = nullptr;
        }
    }
    c.rb_ = nullptr;
}

void PhysicsWorld::Forget(Rigidbody2D& rb) {
    if (rb.inBatch_)
        std::replace(pendingBodies_.begin(), pendingBodies_.end(), &rb, static_cast<Rigidbody2D*>(nullptr));
    rb.inBatch_ = rb.deferred_ = false;
    if (rb.body_) DisableBody(rb);
    // The colliders that hung on this body went with its Box2D body; one that waits
    // for it (body not simulated) has no shape and is not listed, and it only reads
    // its body while it has a shape. So nothing in the world's lists points here.
}

// --- the step ---

void PhysicsWorld::SyncTransforms() {
    SyncBodies(false, 0);
}

void PhysicsWorld::SyncBodies(bool forStep, float dt) {
    // A query's sync has nothing to do when no watched transform and no layer changed
    // since the last sync: the hero's probes ask three times a frame.
    const uint64_t layers = GameObject::layerChangeCount();
    const bool relayered = layers != syncedLayers_;
    syncedLayers_ = layers;
    if (!movedBodies_.empty() || !movedShapes_.empty() || (forStep && !driven_.empty()))
        SyncPoses(forStep, dt);
    // Layer changes made by game code: a layer changes only through SetLayer, which
    // the count follows.
    if (relayered)
        for (Collider2D* c : colliders_)
            if (ClampLayer(c->gameObject()->layer()) != c->builtLayer_) RefreshFilter(*c);
    // Shape changes (scale, a child collider moved on its body) only before a step,
    // as they cost more to look for.
    if (forStep) CheckShapes();
}

int32_t PhysicsWorld::Moved(Rigidbody2D& rb) {
    if (writingBack_ == &rb) {
        writtenBack_.push_back(rb.gameObject()->transform());
        return -1;
    }
    movedBodies_.push_back(&rb);
    return int32_t(movedBodies_.size() - 1);
}

int32_t PhysicsWorld::Moved(Collider2D& c) {
    // A shape on or under the body being written back keeps its place on its body. (A
    // body under it is listed: its pose changed with its parent's.)
    if (writingBack_) {
        writtenBack_.push_back(c.gameObject()->transform());
        return -1;
    }
    movedShapes_.push_back(&c);
    return int32_t(movedShapes_.size() - 1);
}

void PhysicsWorld::Unwatch(Rigidbody2D& rb) {
    if (rb.watch_.watchSlot() >= 0) movedBodies_[size_t(rb.watch_.watchSlot())] = nullptr;
    rb.gameObject()->transform()->RemoveWatcher(rb.watch_);
}

void PhysicsWorld::Unwatch(Collider2D& c) {
    if (c.watch_.watchSlot() >= 0) movedShapes_[size_t(c.watch_.watchSlot())] = nullptr;
    c.gameObject()->transform()->RemoveWatcher(c.watch_);
}

namespace {
template <class T>
void SortByIndex(std::vector<T*>& list, int T::*index) {
    std::sort(list.begin(), list.end(), [index](const T* a, const T* b) { return a->*index < b->*index; });
    list.erase(std::unique(list.begin(), list.end()), list.end());
}
}  // namespace

void PhysicsWorld::SyncPoses(bool forStep, float dt) {
    bodyVisit_.clear();
    staticVisit_.clear();
    // Nothing here moves a transform, so the lists do not grow while they are read.
    for (Rigidbody2D* rb : movedBodies_) {
        if (!rb) continue;  // its body went since
        rb->gameObject()->transform()->TakeChange(rb->watch_);
        bodyVisit_.push_back(rb);
    }
    movedBodies_.clear();
    for (Collider2D* c : movedShapes_) {
        if (!c) continue;
        c->gameObject()->transform()->TakeChange(c->watch_);
        if (c->ownBody_) staticVisit_.push_back(c);
        if (c->shapeSlot_ < 0) {
            c->shapeSlot_ = int(shapeQueue_.size());
            shapeQueue_.push_back(c);
        }
    }
    movedShapes_.clear();
    if (forStep)
        for (Rigidbody2D* rb : driven_)
            if (rb && rb->body_) bodyVisit_.push_back(rb);
    SortByIndex(bodyVisit_, &Rigidbody2D::index_);
    for (Rigidbody2D* rb : bodyVisit_) SyncBody(*rb, forStep, dt);
    SortByIndex(staticVisit_, &Collider2D::staticIndex_);
    for (Collider2D* c : staticVisit_) {
        Transform* t = c->gameObject()->transform();
        Vec2 p = t->position().xy();
        float r = t->rotation();
        if (p != c->syncedPos_ || r != c->syncedRot_) {
            c->ownBody_->SetTransform(ToB2(p), r * kDeg2Rad);
            WakeAround(c->ownBody_);
            c->syncedPos_ = p;
            c->syncedRot_ = r;
        }
    }
}

bool PhysicsWorld::Follows(const Rigidbody2D& rb) {
    return rb.followsTransform_ && rb.type_ == RigidbodyType2D::Kinematic;
}

void PhysicsWorld::ApplyFollow(Rigidbody2D& rb) {
    b2Body* body = rb.body_;
    if (!body) return;
    // Either way the body starts from rest where it stands; the next step sweeps it to
    // its transform, or teleports it there once it no longer follows.
    body->SetLinearVelocity(b2Vec2(0, 0));
    body->SetAngularVelocity(0);
    rb.syncedPos_ = FromB2(body->GetPosition());
    rb.syncedRot_ = body->GetAngle() * kRad2Deg;
    Drive(rb);
}

void PhysicsWorld::SweepToTransform(Rigidbody2D& rb, float dt) {
    b2Body* body = rb.body_;
    Transform* t = rb.gameObject()->transform();
    const Vec2 p = t->position().xy();
    const float r = t->rotation() * kDeg2Rad;
    const Vec2 delta = p - FromB2(body->GetPosition());
    const float turn = r - body->GetAngle();
    rb.syncedPos_ = p;
    rb.syncedRot_ = t->rotation();
    if (delta.SqrLength() > kMaxSweep * kMaxSweep || std::fabs(turn) > kMaxSweepTurn) {
        // Placed anew (taken from a pool, reset): no sweep across the stage.
        body->SetTransform(ToB2(p), r);
        body->SetLinearVelocity(b2Vec2(0, 0));
        body->SetAngularVelocity(0);
        body->SetAwake(true);
        return;
    }
    const float perSecond = 1.0f / dt;
    body->SetLinearVelocity(ToB2(delta * perSecond));
    body->SetAngularVelocity(turn * perSecond);
    if (delta.x == 0 && delta.y == 0 && turn == 0) return;
    body->SetAwake(true);
    // Visited again next step, to stop it there unless the path moved on.
    Drive(rb);
}

void PhysicsWorld::SyncBody(Rigidbody2D& rb, bool forStep, float dt) {
    b2Body* body = rb.body_;
    if (Follows(rb)) {
        // A query leaves it where the last step did; the step sweeps it.
        if (forStep && dt > 0)
            SweepToTransform(rb, dt);
        else
            Drive(rb);
        return;
    }
    Transform* t = rb.gameObject()->transform();
    Vec2 p = t->position().xy();
    float r = t->rotation();
    if (p != rb.syncedPos_ || r != rb.syncedRot_) {
        body->SetTransform(ToB2(p), r * kDeg2Rad);
        if (rb.type_ != RigidbodyType2D::Static)
            body->SetAwake(true);
        else
            WakeAround(body);
        rb.syncedPos_ = p;
        rb.syncedRot_ = r;
    }
    if (!forStep || dt <= 0) return;
    if (rb.hasMoveTarget_) {
        Vec2 delta = rb.moveTarget_ - FromB2(body->GetPosition());
        if (delta.SqrLength() > kMaxSweep * kMaxSweep) {
            // Farther than Box2D moves a body in one step: arrive anyway.
            body->SetTransform(ToB2(rb.moveTarget_), body->GetAngle());
            rb.hasMoveTarget_ = false;
        } else {
            rb.velocityBeforeMove_ = FromB2(body->GetLinearVelocity());
            body->SetLinearVelocity(ToB2(delta * (1.0f / dt)));
        }
        body->SetAwake(true);
    }
    if (rb.hasRotationTarget_) {
        rb.angularBeforeMove_ = body->GetAngularVelocity();
        float delta = rb.rotationTarget_ * kDeg2Rad - body->GetAngle();
        if (std::fabs(delta) > kMaxSweepTurn) {
            body->SetTransform(body->GetPosition(), rb.rotationTarget_ * kDeg2Rad);
            rb.hasRotationTarget_ = false;
        } else {
            body->SetAngularVelocity(delta / dt);
        }
        body->SetAwake(true);
    }
}

void PhysicsWorld::CheckShapes() {
    shapeVisit_.clear();
    for (Collider2D* c : shapeQueue_) {
        if (!c) continue;
        c->shapeSlot_ = -1;
        if (c->world_ == this && c->index_ >= 0) shapeVisit_.push_back(c);
    }
    shapeQueue_.clear();
    SortByIndex(shapeVisit_, &Collider2D::index_);
    const size_t mark = scratch_.size();
    for (Collider2D* c : shapeVisit_) {
        GameObject* go = c->gameObject();
        Transform* t = go->transform();
        bool rebuild = t->parent() != c->builtParent_ || !(t->lossyScale() == c->builtScale_);
        if (!rebuild && c->rb_ && c->rb_->gameObject() != go) {
            // Recomputed from world poses, so allow for rounding as the body moves.
            Transform* bt = c->rb_->gameObject()->transform();
            float bodyRot = bt->rotation();
            Vec2 localPos = mathf::Rotate(t->position().xy() - bt->position().xy(), -bodyRot);
            float turn = mathf::DeltaAngle(c->builtLocalRot_, t->rotation() - bodyRot);
            rebuild =
                (localPos - c->builtLocalPos_).SqrLength() > kShapeMoveTolerance * kShapeMoveTolerance ||
                std::fabs(turn) > kShapeTurnTolerance;
        }
        if (rebuild) scratch_.push_back(c);
    }
    for (size_t i = mark; i < scratch_.size(); ++i) RebuildCollider(*scratch_[i]);
    scratch_.resize(mark);
}

void PhysicsWorld::Drive(Rigidbody2D& rb) {
    if (rb.driveSlot_ >= 0) return;
    rb.driveSlot_ = int(driven_.size());
    driven_.push_back(&rb);
}

void PhysicsWorld::Undrive(Rigidbody2D& rb) {
    if (rb.driveSlot_ < 0) return;
    driven_[size_t(rb.driveSlot_)] = nullptr;
    rb.driveSlot_ = -1;
}

void PhysicsWorld::Unqueue(Collider2D& c) {
    if (c.shapeSlot_ < 0) return;
    shapeQueue_[size_t(c.shapeSlot_)] = nullptr;
    c.shapeSlot_ = -1;
}

void PhysicsWorld::WakeAround(b2Body* body) {
    // Box2D lets a sleeping body ignore a static shape moved onto it (neither is
    // awake); wake what the moved shapes now overlap so its contacts are reported.
    Waker waker;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
        world_->QueryAABB(&waker, box);
    }
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody2D* rb : bodies_) {
        b2Body* body = rb->body_;
        if (rb->hasMoveTarget_) {
            body->SetLinearVelocity(ToB2(rb->velocityBeforeMove_));
            rb->hasMoveTarget_ = false;
        }
        if (rb->hasRotationTarget_) {
            body->SetAngularVelocity(rb->angularBeforeMove_);
            rb->hasRotationTarget_ = false;
        }
        // A body that follows its transform leaves it where game code put it.
        if (rb->type_ == RigidbodyType2D::Static || Follows(*rb)) continue;
        Vec2 p = FromB2(body->GetPosition());
        float r = body->GetAngle() * kRad2Deg;
        if (p == rb->syncedPos_ && r == rb->syncedRot_) continue;
        Transform* t = rb->gameObject()->transform();
        writingBack_ = rb;
        t->SetPosition(p);
        t->SetRotation(r);
        writingBack_ = nullptr;
        // Keep what the transform reports (a parented object may round), so the next
        // sync does not mistake our own write for a teleport.
        rb->syncedPos_ = t->position().xy();
        rb->syncedRot_ = t->rotation();
    }
    for (Transform* t : writtenBack_) t->world();
    writtenBack_.clear();
    // The moves asked for are done; bodies following their transforms that still move
    // are looked at again by the next step.
    size_t kept = 0;
    for (Rigidbody2D* rb : driven_) {
        if (!rb) continue;
        const bool again =
            rb->body_ && Follows(*rb) &&
            (rb->body_->GetLinearVelocity().LengthSquared() > 0 || rb->body_->GetAngularVelocity() != 0);
        rb->driveSlot_ = again ? int(kept) : -1;
        if (again) driven_[kept++] = rb;
    }
    driven_.resize(kept);
}

void PhysicsWorld::MarkForPass(b2Fixture* f) {
    Collider2D* c = ColliderOf(f);
    const b2Transform& xf = f->GetBody()->GetTransform();
    const float pose[4] = {xf.p.x, xf.p.y, xf.q.s, xf.q.c};
    bool moved = c->passStep_ != lastPass_;
    for (int k = 0; k < 4 && !moved; ++k) moved = pose[k] != c->passPose_[k];
    c->passStep_ = stepCounter_;
    c->passMoved_ = moved;
    if (!moved) return;
    for (int k = 0; k < 4; ++k) c->passPose_[k] = pose[k];
    passQueue_.push_back(f);
}

void PhysicsWorld::OverlapPass() {
    // A pair's verdict depends only on both shapes, their poses, body types and
    // layers. Each of these either shows in the pose compared here or resets the
    // collider's passStep_ (see CreateFixture, RefreshFilter, ApplyBodyType), so a pair
    // of shapes that both stand as in the last pass keeps that pass's verdict, and
    // only shapes that moved need a query.
    const uint32_t step = stepCounter_;
    passQueue_.clear();
    for (Rigidbody2D* rb : bodies_) {
        b2Body* body = rb->body_;
        if (body->GetType() == b2_dynamicBody) continue;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) MarkForPass(f);
    }
    for (Collider2D* c : statics_) MarkForPass(c->fixture_);
    for (ContactPair& p : pairs_.pairs()) {
        if (!p.manual || p.seenStep != lastPass_ || p.removed || !p.a || !p.b) continue;
        const bool still =
            p.a->passStep_ == step && !p.a->passMoved_ && p.b->passStep_ == step && !p.b->passMoved_;
        if (still) p.seenStep = step;
    }
    // The queue holds each body's moved shapes one after another.
    for (size_t k = 0; k < passQueue_.size();) {
        OverlapCollector collector(*this, passQueue_[k]->GetBody());
        while (k < passQueue_.size() && passQueue_[k]->GetBody() == collector.body() &&
               collector.Add(passQueue_[k]))
            ++k;
        collector.Run(*world_);
    }
    passQueue_.clear();
    lastPass_ = step;
}

void PhysicsWorld::FixedStep(Scene&, float dt) {
    pairs_.Compact();
    SyncBodies(true, dt);
    ++stepCounter_;
    inStep_ = true;
    world_->Step(dt, velocityIterations, positionIterations);
    inStep_ = false;
    WriteBack();
    OverlapPass();
    Dispatch();
    pairs_.Compact();
}

void PhysicsWorld::OnContactBegin(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider2D* ca = ColliderOf(fa);
    Collider2D* cb = ColliderOf(fb);
    bool added = false;
    ContactPair& p = pairs_.FindOrAdd(ca, ca->id_, cb, cb->id_, added);
    if (p.removed) return;
    bool reported = p.inA || p.inB;
    if (!reported) {
        p.trigger = fa->IsSensor() || fb->IsSensor();
        // Taken before the solver resolves the impact.
        p.enterVelocity = BodyVelocity(p.b) - BodyVelocity(p.a);
    }
    p.touching = true;
    p.contact = contact;
    p.manual = false;
    p.resync = false;
}

void PhysicsWorld::OnContactEnd(b2Contact* contact) {
    Collider2D* ca = ColliderOf(contact->GetFixtureA());
    Collider2D* cb = ColliderOf(contact->GetFixtureB());
    ContactPair* p = pairs_.Find(ca->id_, cb->id_);
    if (!p) return;
    if (p->contact == contact) p->contact = nullptr;
    if (p->removed || p->manual) return;
    p->touching = false;
    if (!inStep_) {
        // We dropped the contact ourselves (shape rebuilt, body type or filter
        // changed): whether the pair still touches is known after the next step.
        p->resync = true;
        p->resyncStep = stepCounter_;
    }
}

// --- dispatch ---

void PhysicsWorld::Dispatch() {
    dispatching_ = true;
    const size_t n = pairs_.size();  // nothing adds pairs while handlers run
    for (size_t i = 0; i < n; ++i) DeliverPair(i);
    dispatching_ = false;
    FlushExits();
}

void PhysicsWorld::DeliverPair(size_t i) {
    ContactPair& p = pairs_[i];
    if (p.removed || !p.a || !p.b) return;
    if (p.manual && p.seenStep != stepCounter_) {
        p.touching = false;
        p.manual = false;
    }
    if (!p.touching && p.resync) {
        if (p.resyncStep == stepCounter_) return;  // dropped after this step: wait for the next
        p.resync = false;
    }
    if (!p.touching) {
        DeliverExit(i);
        return;
    }
    if (p.trigger) {
        DeliverTouching(i, nullptr, nullptr);
        return;
    }
    // Both taken before any handler runs: the first may remove the contact.
    Collision2D colA, colB;
    MakeCollision(p, true, !p.inA, colA);
    MakeCollision(p, false, !p.inB, colB);
    DeliverTouching(i, &colA, &colB);
}

void PhysicsWorld::DeliverTouching(size_t i, const Collision2D* colA, const Collision2D* colB) {
    ContactPair& p = pairs_[i];
    const bool trigger = p.trigger;
    Event evA = p.inA ? Event::Stay : Event::Enter;
    Event evB = p.inB ? Event::Stay : Event::Enter;
    p.inA = true;
    Send(p.a, p.b, evA, colA, trigger);
    ContactPair& q = pairs_[i];
    // The event has started: the second side gets it unless its own collider is gone.
    if (!q.a || !q.b || !q.b->fixture_) return;
    q.inB = true;
    Send(q.b, q.a, evB, colB, trigger);
}

void PhysicsWorld::FlushExits() {
    ++exitDepth_;
    for (size_t k = 0; k < exitQueue_.size(); ++k) DeliverExit(exitQueue_[k]);
    exitQueue_.clear();
    --exitDepth_;
}

void PhysicsWorld::DeliverExit(size_t i) {
    ContactPair& p = pairs_[i];
    const bool trigger = p.trigger;
    if (p.inA) {
        p.inA = false;
        if (p.a && p.b) {
            Collision2D col;
            if (!trigger) MakeCollision(p, true, false, col);
            Send(p.a, p.b, Event::Exit, &col, trigger);
        }
    }
    ContactPair& q = pairs_[i];
    if (q.inB) {
        q.inB = false;
        if (q.a && q.b) {
            Collision2D col;
            if (!trigger) MakeCollision(q, false, false, col);
            Send(q.b, q.a, Event::Exit, &col, trigger);
        }
    }
}

void PhysicsWorld::MakeCollision(const ContactPair& p, bool sideA, bool entering, Collision2D& out) const {
    Collider2D* self = sideA ? p.a : p.b;
    Collider2D* other = sideA ? p.b : p.a;
    out.collider = other;
    out.otherCollider = self;
    out.rigidbody = other->fixture_ ? other->rb_ : OwningBody(*other);
    out.otherRigidbody = self->fixture_ ? self->rb_ : OwningBody(*self);
    out.gameObject = other->gameObject();
    if (p.contact && p.contact->IsTouching()) {
        b2WorldManifold wm;
        p.contact->GetWorldManifold(&wm);
        int n = std::min(p.contact->GetManifold()->pointCount, int32(Collision2D::kMaxPoints));
        out.pointCount = n;
        for (int k = 0; k < n; ++k) out.points[k] = FromB2(wm.points[k]);
        // Box2D's normal points from fixture A to fixture B.
        Vec2 nAB = FromB2(wm.normal);
        out.normal = p.contact->GetFixtureA() == self->fixture_ ? -nAB : nAB;
    }
    if (entering)
        out.relativeVelocity = sideA ? p.enterVelocity : -p.enterVelocity;
    else
        out.relativeVelocity = BodyVelocity(other) - BodyVelocity(self);
}

void PhysicsWorld::Send(Collider2D* self, Collider2D* other, Event ev, const Collision2D* col, bool trigger) {
    if (clearing_) return;
    GameObject* go = self->gameObject();
    Rigidbody2D* rb = self->fixture_ ? self->rb_ : OwningBody(*self);
    GameObject* rbObject = rb ? rb->gameObject() : nullptr;
    SendToObject(go, other, ev, col, trigger);
    if (rbObject && rbObject != go) SendToObject(rbObject, other, ev, col, trigger);
}

void PhysicsWorld::SendToObject(GameObject* go, Collider2D* other, Event ev, const Collision2D* col,
                                bool trigger) {
    // Index loops: a handler may add components to the object.
    // Components that showed they do not take this event are skipped.
    const auto& comps = go->components();
    if (trigger) {
        void (Component::*call)(Collider2D&) = ev == Event::Enter  ? &Component::OnTriggerEnter2D
                                               : ev == Event::Stay ? &Component::OnTriggerStay2D
                                                                   : &Component::OnTriggerExit2D;
        const Component::ContactHook hook = ev == Event::Enter  ? Component::kTriggerEnter
                                            : ev == Event::Stay ? Component::kTriggerStay
                                                                : Component::kTriggerExit;
        for (size_t k = 0; k < comps.size(); ++k)
            if (Component* c = comps[k].get(); c->TakesContact(hook)) (c->*call)(*other);
        return;
    }
    void (Component::*call)(const Collision2D&) = ev == Event::Enter  ? &Component::OnCollisionEnter2D
                                                  : ev == Event::Stay ? &Component::OnCollisionStay2D
                                                                      : &Component::OnCollisionExit2D;
    const Component::ContactHook hook = ev == Event::Enter  ? Component::kCollisionEnter
                                        : ev == Event::Stay ? Component::kCollisionStay
                                                            : Component::kCollisionExit;
    for (size_t k = 0; k < comps.size(); ++k)
        if (Component* c = comps[k].get(); c->TakesContact(hook)) (c->*call)(*col);
}

// --- queries ---

int PhysicsWorld::Query(const b2Shape& shape, const b2Transform& xf, QueryFilter filter,
                        std::vector<Collider2D*>& out, bool firstOnly) {
    if (autoSyncTransforms) SyncTransforms();
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    ShapeQuery q(shape, xf, filter, out, firstOnly);
    world_->QueryAABB(&q, box);
    return int(out.size());
}

int PhysicsWorld::OverlapBox(Vec2 center, Vec2 size, float angleDegrees, QueryFilter filter,
                             std::vector<Collider2D*>& results) {
    results.clear();
    b2PolygonShape box;
    box.SetAsBox(std::max(std::fabs(size.x) * 0.5f, kMinExtent),
                 std::max(std::fabs(size.y) * 0.5f, kMinExtent));
    b2Transform xf(ToB2(center), b2Rot(angleDegrees * kDeg2Rad));
    return Query(box, xf, filter, results, false);
}

Collider2D* PhysicsWorld::OverlapBox(Vec2 center, Vec2 size, float angleDegrees, QueryFilter filter) {
    queryScratch_.clear();
    b2PolygonShape box;
    box.SetAsBox(std::max(std::fabs(size.x) * 0.5f, kMinExtent),
                 std::max(std::fabs(size.y) * 0.5f, kMinExtent));
    b2Transform xf(ToB2(center), b2Rot(angleDegrees * kDeg2Rad));
    Query(box, xf, filter, queryScratch_, true);
    return queryScratch_.empty() ? nullptr : queryScratch_.front();
}

int PhysicsWorld::OverlapCircle(Vec2 center, float radius, QueryFilter filter,
                                std::vector<Collider2D*>& results) {
    results.clear();
    b2CircleShape circle;
    circle.m_radius = std::max(std::fabs(radius), kMinExtent);
    b2Transform xf(ToB2(center), b2Rot(0));
    return Query(circle, xf, filter, results, false);
}

Collider2D* PhysicsWorld::OverlapCircle(Vec2 center, float radius, QueryFilter filter) {
    queryScratch_.clear();
    b2CircleShape circle;
    circle.m_radius = std::max(std::fabs(radius), kMinExtent);
    b2Transform xf(ToB2(center), b2Rot(0));
    Query(circle, xf, filter, queryScratch_, true);
    return queryScratch_.empty() ? nullptr : queryScratch_.front();
}

int PhysicsWorld::OverlapPoint(Vec2 point, QueryFilter filter, std::vector<Collider2D*>& results) {
    results.clear();
    if (autoSyncTransforms) SyncTransforms();
    PointQuery q(ToB2(point), filter, results, false);
    b2AABB box;
    box.lowerBound = ToB2(point);
    box.upperBound = ToB2(point);
    world_->QueryAABB(&q, box);
    return int(results.size());
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, QueryFilter filter) {
    queryScratch_.clear();
    if (autoSyncTransforms) SyncTransforms();
    PointQuery q(ToB2(point), filter, queryScratch_, true);
    b2AABB box;
    box.lowerBound = ToB2(point);
    box.upperBound = ToB2(point);
    world_->QueryAABB(&q, box);
    return queryScratch_.empty() ? nullptr : queryScratch_.front();
}

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, QueryFilter filter) {
    Vec2 d = direction.Normalized();
    if (d.SqrLength() == 0 || !(distance > 0)) return {};
    if (autoSyncTransforms) SyncTransforms();
    NearestRay ray(filter);
    world_->RayCast(&ray, ToB2(origin), ToB2(origin + d * distance));
    ray.hit.distance = ray.hit.fraction * distance;
    return ray.hit;
}

bool PhysicsWorld::SolidHit(Vec2 from, Vec2 to, Vec2& hitPoint, Vec2& normal) {
    const Vec2 d = to - from;
    const float length = d.Length();
    if (length <= 0) return false;
    const RaycastHit2D h = Raycast(from, d, length, QueryFilter::Solids());
    if (!h) return false;
    hitPoint = h.point;
    normal = h.normal;
    return true;
}

// --- scene hooks ---

namespace {
Vec2 LeadOfBody(const Rigidbody2D& rb, float lead) {
    // A body that follows its transform is drawn where game code put it.
    if (rb.bodyType() == RigidbodyType2D::Static || rb.followsTransform()) return {};
    return FromB2(rb.body()->GetLinearVelocity()) * lead;
}
const GameObject* ParentObject(const GameObject* g) {
    const Transform* p = g->transform()->parent();
    return p ? p->gameObject() : nullptr;
}
}  // namespace

Vec2 PhysicsWorld::DrawnLead(const GameObject& obj, float lead) const {
    for (const GameObject* g = &obj; g; g = ParentObject(g)) {
        const Rigidbody2D* rb = g->GetComponent<Rigidbody2D>();
        if (rb && rb->body_ && rb->world_ == this) return LeadOfBody(*rb, lead);
    }
    return {};
}

void PhysicsWorld::CollectLeads(float lead, std::vector<BodyLead>& out) const {
    out.clear();
    bool moving = false;
    for (const Rigidbody2D* rb : bodies_) {
        const Vec2 d = LeadOfBody(*rb, lead);
        moving = moving || d.x != 0 || d.y != 0;
        out.push_back({rb->gameObject(), d});
    }
    // Nothing moves: every object stands where it is (the common paused or resting frame).
    if (!moving) {
        out.clear();
        return;
    }
    std::sort(out.begin(), out.end());
}

Vec2 PhysicsWorld::LeadOf(const GameObject& obj, const std::vector<BodyLead>& leads) {
    if (leads.empty()) return {};
    for (const GameObject* g = &obj; g; g = ParentObject(g)) {
        auto it = std::lower_bound(leads.begin(), leads.end(), BodyLead{g, {}});
        if (it != leads.end() && it->object == g) return it->lead;
    }
    return {};
}

int PhysicsWorld::bodyCount() const {
    return world_->GetBodyCount();
}

int PhysicsWorld::touchingPairCount() const {
    int n = 0;
    for (const ContactPair& p : pairs_.pairs())
        if (p.touching && !p.removed) ++n;
    return n;
}

void PhysicsWorld::OnObjectDestroyed(GameObject& obj) {
    const auto& comps = obj.components();
    for (size_t k = 0; k < comps.size(); ++k) {
        Component* c = comps[k].get();
        if (auto* col = dynamic_cast<Collider2D*>(c)) {
            if (col->world_ == this) Forget(*col);
        } else if (auto* rb = dynamic_cast<Rigidbody2D*>(c)) {
            if (rb->world_ == this) Forget(*rb);
        }
    }
}

void PhysicsWorld::OnSceneClearing(Scene&) {
    clearing_ = true;
    // Every body and shape is about to go: drop the Box2D world in one piece rather
    // than shape by shape as each object is disabled and freed. The components keep
    // what they would have kept from a disable (their velocities) and find nothing
    // left to undo. Hooks of the teardown see an empty world.
    for (Rigidbody2D* rb : bodies_) {
        rb->velocity_ = FromB2(rb->body_->GetLinearVelocity());
        rb->angularVelocity_ = rb->body_->GetAngularVelocity() * kRad2Deg;
        rb->body_ = nullptr;
        rb->index_ = -1;
        rb->driveSlot_ = -1;
        rb->gameObject()->transform()->RemoveWatcher(rb->watch_);
    }
    for (Collider2D* c : colliders_) {
        c->fixture_ = nullptr;
        c->index_ = -1;
        c->rb_ = nullptr;
        c->shapeSlot_ = -1;
        c->gameObject()->transform()->RemoveWatcher(c->watch_);
    }
    for (Collider2D* c : statics_) {
        c->ownBody_ = nullptr;
        c->staticIndex_ = -1;
    }
    for (Rigidbody2D* rb : pendingBodies_)
        if (rb) rb->inBatch_ = rb->deferred_ = false;
    for (Collider2D* c : pendingColliders_)
        if (c) c->inBatch_ = c->deferred_ = false;
    ResetWorld();
}

void PhysicsWorld::OnSceneCleared(Scene&) {
    clearing_ = false;
    batching_ = false;
    // Hooks of the teardown may have built into the world; then it starts afresh, so
    // nothing can point at the freed objects and the next scene plays as the first.
    ResetWorld();
}

void PhysicsWorld::ResetWorld() {
    pendingBodies_.clear();
    pendingColliders_.clear();
    pairs_.Clear();
    exitQueue_.clear();
    passQueue_.clear();
    bodies_.clear();
    colliders_.clear();
    statics_.clear();
    movedBodies_.clear();
    movedShapes_.clear();
    writtenBack_.clear();
    shapeQueue_.clear();
    driven_.clear();
    // A world that never held a body is as new (a teardown does not step it).
    if (!worldUsed_) return;
    Vec2 g = gravity();
    world_ = std::make_unique<b2World>(ToB2(g));
    world_->SetContactListener(recorder_.get());
    world_->SetContactFilter(filter_.get());
    worldUsed_ = false;
}

void PhysicsWorld::Dump(nlohmann::json& out) const {
    out["physics"] = {{"bodies", bodyCount()}, {"touching", touchingPairCount()}, {"steps", stepCounter_}};
}

}  // namespace ember
