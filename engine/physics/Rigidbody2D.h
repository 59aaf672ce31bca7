#pragma once
// A body that moves the colliders on its object and on its children. The body
// exists while the component is enabled on an active object and simulated; its
// settings are kept on the component, so they may be set before it exists and
// survive a deactivation (a pooled object comes back with the velocity it left with
// unless its set-up call resets it).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

class b2Body;

namespace ember {

class PhysicsWorld;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Component {
public:
    Rigidbody2D() = default;
    explicit Rigidbody2D(RigidbodyType2D type) : type_(type) {}
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return type_; }
    void SetBodyType(RigidbodyType2D type);

    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degreesPerSecond);
    // Force: newtons over the next step; Impulse: an instant change of momentum.
    // Ignored by kinematic and static bodies.
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    float mass() const { return mass_; }
    void SetMass(float mass);  // the body's whole mass, whatever its colliders' areas
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    // Body pose. Setting it teleports; MovePosition / MoveRotation instead sweep the
    // body there during the next step (contacts on the way are made).
    Vec2 position() const;
    void SetPosition(Vec2 p);
    float rotation() const;  // degrees about z
    void SetRotation(float degrees);
    void MovePosition(Vec2 target);
    void MoveRotation(float degrees);

    // A kinematic body that game code moves along a path through its transform (a
    // moving block, a gear): rather than teleporting it to each new place, each step
    // gives it the velocity that brings it to where its transform stands by the
    // step's end, so Box2D sweeps it there (its broad-phase box follows the motion,
    // and what rides on it is carried). The transform stays where game code put it;
    // queries between steps see the body where the last step left it. A jump farther
    // than one step sweeps still teleports. Ignored by other body types.
    bool followsTransform() const { return followsTransform_; }
    void SetFollowsTransform(bool follow);

    bool IsAwake() const;
    void WakeUp();
    void Sleep();
    // A resting body falls asleep after a while unless this is off.
    bool sleepingAllowed() const { return sleepingAllowed_; }
    void SetSleepingAllowed(bool allowed);
    // A body that is not simulated keeps its settings but neither moves nor touches.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool simulated);

    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

    // Engine side.
    b2Body* body() const { return body_; }

private:
    friend class PhysicsWorld;
    friend class Collider2D;

    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    Vec2 velocity_{};
    float angularVelocity_ = 0;  // degrees per second
    bool freezeRotation_ = false;
    float gravityScale_ = 1;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool simulated_ = true;
    bool sleepingAllowed_ = true;
    bool followsTransform_ = false;

    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;
    int index_ = -1;         // in the world's body list while the body exists
    bool inBatch_ = false;   // listed by the current physics batch
    bool deferred_ = false;  // enabled inside a physics batch, no body yet
    Vec2 syncedPos_{};
    float syncedRot_ = 0;
    // A pending MovePosition / MoveRotation and the velocities to restore after it.
    bool hasMoveTarget_ = false;
    bool hasRotationTarget_ = false;
    Vec2 moveTarget_{};
    float rotationTarget_ = 0;
    Vec2 velocityBeforeMove_{};
    float angularBeforeMove_ = 0;
    int driveSlot_ = -1;  // in the world's list of bodies the next step steers
    // Tells the world when the object's transform changed (a member, so that the
    // component's own class stays a single line of bases for GetComponent's casts).
    struct Watch : TransformWatcher {
        explicit Watch(Rigidbody2D& rb) : rb(rb) {}
        int32_t OnWatchedChange(Transform& t) override;
        Rigidbody2D& rb;
    } watch_{*this};
};

}  // namespace ember
