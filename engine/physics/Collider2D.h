#pragma once
// Base of the 2D collider shapes. A collider with no Rigidbody2D on its object or
// on a parent is static. Enabling or disabling the component (or its object)
// adds or removes the shape at once; a disabled collider touches nothing and is
// found by no query.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

class b2Body;
class b2Fixture;

namespace ember {

class PhysicsWorld;
class Rigidbody2D;

// World axis-aligned box.
struct Bounds2D {
    Vec2 center{};
    Vec2 size{};
    Vec2 extents() const { return size * 0.5f; }
    Vec2 min() const { return center - extents(); }
    Vec2 max() const { return center + extents(); }
    bool Contains(Vec2 p) const {
        return p.x >= min().x && p.x <= max().x && p.y >= min().y && p.y <= max().y;
    }
    bool Intersects(const Bounds2D& o) const {
        return min().x <= o.max().x && o.min().x <= max().x && min().y <= o.max().y && o.min().y <= max().y;
    }
};

class Collider2D : public Component {
public:
    enum class Shape : uint8_t { Box, Circle };

    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    // In the collider object's local units; scaled by its lossy scale.
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 offset);
    float friction() const { return friction_; }
    void SetFriction(float friction);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    // World AABB of the shape as placed now; empty (size 0 at the object) while disabled.
    Bounds2D bounds() const;
    // The body that moves this collider; null for a static collider.
    Rigidbody2D* attachedRigidbody() const { return rb_; }
    bool OverlapPoint(Vec2 worldPoint) const;
    // True while the two colliders are in contact (as reported by the last step).
    bool IsTouching(const Collider2D& other) const;
    // True while touching any collider on the layers of the mask (Layers::Mask bits).
    bool IsTouchingLayers(uint32_t layerMask = 0xFFFFFFFFu) const;

    Shape shape() const { return shape_; }

    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdate() const override { return false; }

    // Engine side.
    uint32_t id() const { return id_; }
    b2Fixture* fixture() const { return fixture_; }
    int builtLayer() const { return builtLayer_; }

protected:
    explicit Collider2D(Shape shape);
    // Re-creates the shape after a size change.
    void ShapeChanged();

    Vec2 size_{1, 1};
    float radius_ = 0.5f;

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;

    Shape shape_;
    bool isTrigger_ = false;
    Vec2 offset_{};
    float friction_ = 0.4f;
    float bounciness_ = 0.0f;
    uint32_t id_;

    PhysicsWorld* world_ = nullptr;
    Rigidbody2D* rb_ = nullptr;  // body this collider sits on, when it has one
    b2Body* ownBody_ = nullptr;  // static body of a collider without a Rigidbody2D
    b2Fixture* fixture_ = nullptr;
    int index_ = -1;         // in the world's collider list while attached
    int staticIndex_ = -1;   // in the world's static list while on its own body
    bool live_ = false;      // between our OnEnable and OnDisable
    bool inBatch_ = false;   // listed by the current physics batch
    bool deferred_ = false;  // enabled inside a physics batch, not attached yet
    // What the shape was built from, so the step can rebuild it when they change.
    int builtLayer_ = 0;
    Transform* builtParent_ = nullptr;  // re-parenting may hand the collider to another body
    Vec3 builtScale_{1, 1, 1};
    Vec2 builtLocalPos_{};
    float builtLocalRot_ = 0;
    Vec2 syncedPos_{};  // own static body: pose last synced with the transform
    float syncedRot_ = 0;
    int shapeSlot_ = -1;  // in the world's list of shapes to check before the next step
    // Tells the world when the object's transform changed (see Rigidbody2D::Watch).
    struct Watch : TransformWatcher {
        explicit Watch(Collider2D& c) : c(c) {}
        int32_t OnWatchedChange(Transform& t) override;
        Collider2D& c;
    } watch_{*this};
    // Overlap pass: the body pose this shape was last seen at, and in which step.
    // Building the fixture or changing its layer or body type resets passStep_, so
    // the next pass tests the shape afresh.
    static constexpr uint32_t kNoPass = 0xFFFFFFFFu;
    uint32_t passStep_ = kNoPass;
    bool passMoved_ = false;  // tested afresh in pass passStep_
    float passPose_[4] = {};  // body position x, y and rotation sine, cosine
};

}  // namespace ember
