#pragma once
// The scene's 2D physics: a Box2D world stepped at the scene's fixed step, the
// contacts it reports turned into enter / stay / exit calls on components, a layer
// collision matrix and overlap and ray queries.
//
// One fixed step: transforms that game code moved are pushed into their bodies
// (teleports, shape and layer changes too), Box2D steps, body poses are written
// back to the transforms, then the contacts of the step are dispatched. Box2D's
// callbacks only record; every handler runs after the step, where the world may be
// changed freely (spawn, deactivate, destroy, change bodies).
//
// Contact rules:
//  - a pair with a trigger on either side gets OnTrigger*2D(other), else
//    OnCollision*2D(collision); calls go to every component of both colliders'
//    objects (disabled components too, so one may wake itself on a contact) and
//    of the objects holding their Rigidbody2D, in that order, the collider created
//    first being told first;
//  - Enter in the step the contact begins, Stay in each later step it lasts (also
//    while its bodies sleep), Exit in the step it ends;
//  - an event that has started is delivered to both sides, even if the first side's
//    handler disables its own collider; a pair whose collider was disabled by an
//    earlier handler gets no further Enter or Stay;
//  - disabling a touching collider (or deactivating its object, or destroying it)
//    sends Exit to each side that had Enter: at once when it happens outside the
//    dispatch, or at the end of the dispatch when a handler did it;
//  - a handler must not DestroyImmediate either object of the contact it is told
//    of (Destroy, which waits for the end of the frame, is always safe);
//  - a scene clear disables every collider, so touching survivors are told Exit
//    while the scene is torn down;
//  - Box2D makes no contact unless a body is dynamic; trigger pairs between a
//    kinematic body and a static or kinematic one are found by an exact overlap
//    pass after the step and follow the same rules. Two static colliders never touch.
//
// Queries see the enabled colliders their QueryFilter lets through (a bare layer
// mask: those layers, triggers included); shapes that merely touch count as
// overlapping, but Box2D's polygon skin is not counted (a query one grid cell wide
// finds only that cell's block).
//
// An object's layer is read when its collider is enabled and again at every step
// and query sync, so GameObject::SetLayer takes effect by the next step. The layer
// matrix is applied through a Box2D contact filter (Box2D's filter bits hold only
// 16 layers).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/physics/ContactPairs.h"
#include "engine/physics/QueryFilter.h"
#include "engine/physics/RaycastHit2D.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Contact;
class b2Shape;
struct b2Transform;

namespace ember {

class Collider2D;
class Rigidbody2D;
struct Collision2D;

class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Vec2 gravity = {0, -9.81f});
    ~PhysicsWorld() override;

    Vec2 gravity() const;
    void SetGravity(Vec2 g);

    int velocityIterations = 8;
    int positionIterations = 3;
    // Queries first push moved transforms into their bodies (as each step does).
    bool autoSyncTransforms = true;

    // Bodies and shapes enabled inside a batch reach Box2D only at EndBatch, and
    // those disabled again before it never do: filling object pools switches
    // hundreds of objects on and off at once, which Box2D's broad phase would
    // otherwise pay for in time growing with the square of their number.
    void BeginBatch();
    void EndBatch();
    bool batching() const { return batching_; }

    // Layer collision matrix (symmetric; every pair collides by default). A change
    // applies to existing colliders at once.
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool GetLayerCollision(int layerA, int layerB) const;
    uint32_t LayerCollisionMask(int layer) const;
    bool LayersCollide(int a, int b) const { return (layerMask_[a] >> b) & 1u; }

    // Overlap queries fill `results` (cleared first) and return the count; the
    // one-result forms return the first collider found, or null.
    int OverlapBox(Vec2 center, Vec2 size, float angleDegrees, QueryFilter filter,
                   std::vector<Collider2D*>& results);
    Collider2D* OverlapBox(Vec2 center, Vec2 size, float angleDegrees = 0, QueryFilter filter = {});
    int OverlapCircle(Vec2 center, float radius, QueryFilter filter, std::vector<Collider2D*>& results);
    Collider2D* OverlapCircle(Vec2 center, float radius, QueryFilter filter = {});
    int OverlapPoint(Vec2 point, QueryFilter filter, std::vector<Collider2D*>& results);
    Collider2D* OverlapPoint(Vec2 point, QueryFilter filter = {});
    // Nearest hit along dir (need not be unit) within distance. Shapes that contain
    // the origin are not hit.
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = 1e6f, QueryFilter filter = {});
    // The first solid surface (triggers are not solid) on the segment from -> to, for
    // particles that bounce off the world: true with the hit point and its normal.
    bool SolidHit(Vec2 from, Vec2 to, Vec2& hitPoint, Vec2& normal);

    // Pushes transforms moved by game code into their bodies now.
    void SyncTransforms();

    // Drawing only: how far ahead of its body's pose an object is drawn `lead` seconds
    // after the step that left it there, by the body's velocity. The nearest body in
    // the world on the object or up its parents decides; zero without one and for a
    // static body.
    Vec2 DrawnLead(const GameObject& obj, float lead) const;
    // The same for every object of a frame: each body's object and its lead, sorted
    // by object, then asked per object without looking at components.
    struct BodyLead {
        const GameObject* object;
        Vec2 lead;
        bool operator<(const BodyLead& o) const { return object < o.object; }
    };
    void CollectLeads(float lead, std::vector<BodyLead>& out) const;
    static Vec2 LeadOf(const GameObject& obj, const std::vector<BodyLead>& leads);

    int bodyCount() const;
    int touchingPairCount() const;
    long stepCount() const { return long(stepCounter_); }

    // SceneSystem.
    void FixedStep(Scene& scene, float dt) override;
    void OnObjectDestroyed(GameObject& obj) override;
    void OnSceneClearing(Scene& scene) override;
    void OnSceneCleared(Scene& scene) override;
    void Dump(nlohmann::json& out) const override;

    // Engine side: called by the physics components.
    void EnableBody(Rigidbody2D& rb);
    void DisableBody(Rigidbody2D& rb);
    void ApplyBodyType(Rigidbody2D& rb);
    void ApplyMass(Rigidbody2D& rb);
    void ApplyFollow(Rigidbody2D& rb);
    void AttachCollider(Collider2D& c);
    void DetachCollider(Collider2D& c);
    void RebuildCollider(Collider2D& c);
    bool IsTouching(const Collider2D& a, const Collider2D& b);
    bool IsTouchingLayers(const Collider2D& c, uint32_t layerMask);
    void Forget(Collider2D& c);
    void Forget(Rigidbody2D& rb);
    void OnContactBegin(b2Contact* contact);
    // The Box2D world itself, for benchmarks that compare a bare copy of it.
    const b2World& box2d() const { return *world_; }
    void OnContactEnd(b2Contact* contact);
    // Bodies and shapes watch their transforms: the syncs visit only those whose
    // transform changed since the last one. Each returns where it is listed.
    int32_t Moved(Rigidbody2D& rb);
    int32_t Moved(Collider2D& c);

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    void DeferBody(Rigidbody2D& rb);
    void DeferCollider(Collider2D& c);
    void ResetWorld();        // an empty Box2D world, no bodies or pairs listed
    bool worldUsed_ = false;  // a body was made in the Box2D world since it was new
    bool batching_ = false;
    std::vector<Rigidbody2D*> pendingBodies_;
    std::vector<Collider2D*> pendingColliders_;
    class Recorder;
    class LayerFilter;
    class OverlapCollector;
    struct Side;
    enum class Event : uint8_t { Enter, Stay, Exit };

    static Rigidbody2D* OwningBody(const Collider2D& c);
    void CreateFixture(Collider2D& c, b2Body* body);
    void DropFixture(Collider2D& c);
    void ReattachHierarchy(Rigidbody2D& rb);
    void RefreshFilter(Collider2D& c);
    void SyncBodies(bool forStep, float dt);
    void SyncPoses(bool forStep, float dt);
    void SyncBody(Rigidbody2D& rb, bool forStep, float dt);
    static bool Follows(const Rigidbody2D& rb);
    void SweepToTransform(Rigidbody2D& rb, float dt);
    void CheckShapes();
    void Drive(Rigidbody2D& rb);
    void Undrive(Rigidbody2D& rb);
    void Unqueue(Collider2D& c);
    void Unwatch(Rigidbody2D& rb);
    void Unwatch(Collider2D& c);
    void WriteBack();
    void WakeAround(b2Body* body);
    void OverlapPass();
    void MarkForPass(b2Fixture* f);
    void Dispatch();
    void DeliverPair(size_t index);
    void DeliverTouching(size_t index, const Collision2D* colA, const Collision2D* colB);
    void FlushExits();
    void DeliverExit(size_t index);
    void Send(Collider2D* self, Collider2D* other, Event ev, const Collision2D* col, bool trigger);
    void SendToObject(GameObject* go, Collider2D* other, Event ev, const Collision2D* col, bool trigger);
    void MakeCollision(const ContactPair& p, bool sideA, bool entering, Collision2D& out) const;
    int Query(const b2Shape& shape, const b2Transform& xf, QueryFilter filter, std::vector<Collider2D*>& out,
              bool firstOnly);

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<LayerFilter> filter_;
    uint32_t layerMask_[32];
    ContactPairs pairs_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
    std::vector<Collider2D*> statics_;  // colliders on their own static body
    std::vector<size_t> exitQueue_;
    std::vector<Collider2D*> scratch_;
    std::vector<Collider2D*> detachScratch_;
    std::vector<Collider2D*> queryScratch_;
    std::vector<b2Fixture*> passQueue_;  // shapes the overlap pass must query around
    uint32_t lastPass_ = 0;              // step of the last overlap pass
    float lastDt_ = 0.02f;
    uint32_t stepCounter_ = 0;
    // What the next sync must visit: transforms that changed since the last one (each
    // listed once, at the slot it keeps), shapes whose placement on their body or
    // scale may have changed (checked before the next step), and bodies the next step
    // steers (a pending MovePosition, or following their transform). Visits go in
    // the order of the body and collider lists, as a walk over all of them would, so
    // Box2D sees its changes in the same order.
    std::vector<Rigidbody2D*> movedBodies_;
    std::vector<Collider2D*> movedShapes_;
    std::vector<Collider2D*> shapeQueue_;
    std::vector<Rigidbody2D*> driven_;
    std::vector<Rigidbody2D*> bodyVisit_;
    std::vector<Collider2D*> staticVisit_;
    std::vector<Collider2D*> shapeVisit_;
    // While the step writes poses back, the watchers it dirties need no visit (their
    // pose and their place on their body stay as the step left them); their
    // transforms are read at the end so that the next change tells them again.
    const Rigidbody2D* writingBack_ = nullptr;
    std::vector<Transform*> writtenBack_;
    uint64_t syncedLayers_ = ~uint64_t(0);  // GameObject::layerChangeCount() then
    bool inStep_ = false;
    bool dispatching_ = false;
    bool clearing_ = false;  // the scene is freeing everything: no more handler calls
    int exitDepth_ = 0;
};

}  // namespace ember
