#pragma once
// Position, rotation about z and scale of a scene object, with a parent and
// children. A negative x scale mirrors the object and everything under it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace ember {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(i); }

    // With worldPositionStays the object keeps its world position, rotation and scale.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        ++changes_;
    }
    float localRotation() const { return localRotation_; }  // degrees about z
    void SetLocalRotation(float degrees) {
        localRotation_ = degrees;
        ++changes_;
    }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        ++changes_;
    }

    Vec3 position() const;
    void SetPosition(Vec3 p);
    void SetPosition(Vec2 p) { SetPosition(Vec3{p.x, p.y, position().z}); }
    float rotation() const;  // world degrees about z
    void SetRotation(float degrees);
    void Rotate(float degrees) {
        localRotation_ += degrees;
        ++changes_;
    }
    Vec3 lossyScale() const;
    void Translate(Vec3 d) { SetPosition(position() + d); }

    // Unit vectors of the object's local axes in world space.
    Vec2 right() const;
    Vec2 up() const;

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    Transform* Find(std::string_view childName) const;

    // Grows with every change to any transform (pose, scale, parent): a system that
    // mirrors poses, such as the physics world, skips its pass while it stands still.
    static uint64_t changeCount() { return changes_; }

private:
    friend class GameObject;
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    static inline uint64_t changes_ = 0;
};

}  // namespace ember
