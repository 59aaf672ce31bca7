#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace ember {

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    Vec3 worldPos = position();
    float worldRot = rotation();
    Vec3 worldScale = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    ++changes_;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        if (parent_) {
            Vec3 ps = parent_->lossyScale();
            localScale_ = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                           ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                           ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
        } else {
            localScale_ = worldScale;
        }
    }
    if (owner_) owner_->OnParentChanged();
}

Vec3 Transform::TransformPoint(Vec3 p) const {
    const Transform* t = this;
    Vec3 r = p;
    while (t) {
        Vec2 scaled{r.x * t->localScale_.x, r.y * t->localScale_.y};
        Vec2 rot = mathf::Rotate(scaled, t->localRotation_);
        r = Vec3{rot.x + t->localPosition_.x, rot.y + t->localPosition_.y,
                 r.z * t->localScale_.z + t->localPosition_.z};
        t = t->parent_;
    }
    return r;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 local = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vec3 d = local - localPosition_;
    Vec2 unrot = mathf::Rotate(d.xy(), -localRotation_);
    return {localScale_.x != 0 ? unrot.x / localScale_.x : 0,
            localScale_.y != 0 ? unrot.y / localScale_.y : 0, localScale_.z != 0 ? d.z / localScale_.z : 0};
}

Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    ++changes_;
}

float Transform::rotation() const {
    float r = localRotation_;
    for (Transform* t = parent_; t; t = t->parent_) r += t->localRotation_;
    return r;
}

void Transform::SetRotation(float degrees) {
    localRotation_ = parent_ ? degrees - parent_->rotation() : degrees;
    ++changes_;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* t = parent_; t; t = t->parent_)
        s = {s.x * t->localScale_.x, s.y * t->localScale_.y, s.z * t->localScale_.z};
    return s;
}

Vec2 Transform::right() const {
    return mathf::Rotate({1, 0}, rotation());
}
Vec2 Transform::up() const {
    return mathf::Rotate({0, 1}, rotation());
}

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* c : children_)
        if (c->owner_ && c->owner_->name() == childName) return c;
    return nullptr;
}

}  // namespace ember
