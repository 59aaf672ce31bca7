/*
 * Keeps scene objects in a tree, each with a local position, rotation and scale, and caches the
 * world placement worked out along the parent chain. A changed local value or a new parent goes to
 * MarkWorldDirty, which flags the subtree and tells watchers; the next read of world() recomputes
 * through RefreshWorld and clears the flag. World setters convert into the parent's space, then
 * use the local ones.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cstring>

#include "engine/core/GameObject.h"

namespace ember {

namespace {
// Bitwise, so a write of -0 over 0 is kept as it was before the cache.
template <class T>
bool Same(const T& a, const T& b) {
    return mathf::SameBits(a, b);
}
}  // namespace

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    Vec3 worldPos, worldScale;
    float worldRot = 0;
    if (worldPositionStays) {
        // Read before the links change, since these values come from the old parent chain.
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
    }
    if (parent_) {
        // Teardown detaches children last to first: search from the back.
        auto& sib = parent_->children_;
        auto it = std::find(sib.rbegin(), sib.rend(), this);
        if (it != sib.rend()) sib.erase(std::next(it).base());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    MarkWorldDirty();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        if (parent_) {
            Vec3 ps = parent_->lossyScale();
            // World scale 6 under a parent of 2 gives local 3. Where the parent's scale is 0 no
            // division can work, and the world value is taken as it is.
            SetLocalScale({ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                           ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                           ps.z != 0 ? worldScale.z / ps.z : worldScale.z});
        } else {
            SetLocalScale(worldScale);
        }
    }
    if (owner_) owner_->OnParentChanged();
}

// Works from the local fields, not the cache, so RefreshWorld can use it. Without rotation, (1,1)
// at scale 2 and position (5,0) gives (7,2), and a parent at (10,0) with scale 3 turns that into
// (31,6).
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

// Recurses to the root first, then undoes offset, rotation and scale on the way back down. An axis
// of scale 0 gives 0.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 local = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vec3 d = local - localPosition_;
    Vec2 unrot = mathf::Rotate(d.xy(), -localRotation_);
    return {localScale_.x != 0 ? unrot.x / localScale_.x : 0,
            localScale_.y != 0 ? unrot.y / localScale_.y : 0, localScale_.z != 0 ? d.z / localScale_.z : 0};
}

void Transform::SetLocalPosition(Vec3 p) {
    if (Same(p, localPosition_)) return;
    localPosition_ = p;
    MarkWorldDirty();
}

void Transform::SetLocalRotation(float degrees) {
    if (Same(degrees, localRotation_)) return;
    localRotation_ = degrees;
    MarkWorldDirty();
}

void Transform::SetLocalScale(Vec3 s) {
    if (Same(s, localScale_)) return;
    localScale_ = s;
    MarkWorldDirty();
}

void Transform::MarkWorldDirty() {
    // A clean object always has clean ancestors (RefreshWorld sees to it), so a dirty
    // one already has a dirty subtree and the walk can stop there.
    if (worldDirty_) return;
    // Set before the watchers are told, so one that reads world() in its callback gets the new
    // placement.
    worldDirty_ = true;
    ++worldRevision_;
    for (TransformWatcher* w = watchers_; w; w = w->nextWatcher_)
        if (w->watchSlot_ < 0) w->watchSlot_ = w->OnWatchedChange(*this);
    for (Transform* c : children_) c->MarkWorldDirty();
}

TransformWatcher::~TransformWatcher() {
    if (watched_) watched_->RemoveWatcher(*this);
}

// Lets go of the watchers, so their destructors don't call into a dead transform.
Transform::~Transform() {
    for (TransformWatcher* w = watchers_; w;) {
        TransformWatcher* next = w->nextWatcher_;
        w->watched_ = nullptr;
        w->nextWatcher_ = nullptr;
        w = next;
    }
}

void Transform::AddWatcher(TransformWatcher& w) {
    if (w.watched_ == this) return;
    if (w.watched_) w.watched_->RemoveWatcher(w);
    w.watched_ = this;
    w.nextWatcher_ = watchers_;
    watchers_ = &w;
    // MarkWorldDirty stops at a dirty transform, so a watcher added now would miss the pending
    // change unless told here.
    w.watchSlot_ = worldDirty_ ? w.OnWatchedChange(*this) : -1;
}

void Transform::RemoveWatcher(TransformWatcher& w) {
    if (w.watched_ != this) return;
    for (TransformWatcher** at = &watchers_; *at; at = &(*at)->nextWatcher_) {
        if (*at != &w) continue;
        *at = w.nextWatcher_;
        break;
    }
    w.watched_ = nullptr;
    w.nextWatcher_ = nullptr;
    w.watchSlot_ = -1;
}

void Transform::RefreshWorld() const {
    // Called to make the ancestors clean first. Were this one clean under a dirty parent, the
    // parent's next move would stop at its own flag and leave this cache stale.
    if (parent_) parent_->world();
    // Each value is computed along the parent chain exactly as before the cache, so
    // cached and uncached placements agree to the bit.
    world_.position = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
    float r = localRotation_;
    for (Transform* t = parent_; t; t = t->parent_) r += t->localRotation_;
    world_.rotation = r;
    Vec3 s = localScale_;
    for (Transform* t = parent_; t; t = t->parent_)
        s = {s.x * t->localScale_.x, s.y * t->localScale_.y, s.z * t->localScale_.z};
    world_.scale = s;
    worldDirty_ = false;
}

void Transform::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(float degrees) {
    SetLocalRotation(parent_ ? degrees - parent_->rotation() : degrees);
}

// Uses rotation alone, so a negative scale doesn't flip the result.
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
