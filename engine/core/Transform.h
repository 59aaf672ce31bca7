#pragma once
// Position, rotation about z and scale of a scene object, with a parent and
// children. A negative x scale mirrors the object and everything under it.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/BlockArena.h"
#include "engine/core/Math.h"

namespace ember {

class GameObject;
class Transform;

// Something that mirrors a transform's world placement elsewhere (a body or shape in
// the physics world) watches it, so that it is visited only after it may have moved.
class TransformWatcher {
public:
    // The world placement of the watched transform may have changed. Told once until
    // the watcher takes the change (Transform::TakeChange); returns where the watcher
    // listed itself, or -1 when it takes the change before anything else can move it.
    virtual int32_t OnWatchedChange(Transform& t) = 0;
    // What OnWatchedChange returned, or -1 while no change waits.
    int32_t watchSlot() const { return watchSlot_; }

protected:
    TransformWatcher() = default;
    TransformWatcher(const TransformWatcher&) = delete;
    TransformWatcher& operator=(const TransformWatcher&) = delete;
    ~TransformWatcher();

private:
    friend class Transform;
    Transform* watched_ = nullptr;
    TransformWatcher* nextWatcher_ = nullptr;
    int32_t watchSlot_ = -1;
};

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    using ChildList = std::vector<Transform*, BlockAllocator<Transform*>>;
    const ChildList& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(i); }

    // With worldPositionStays the object keeps its world position, rotation and scale.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    float localRotation() const { return localRotation_; }  // degrees about z
    void SetLocalRotation(float degrees);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    // The world placement, kept until this object or one above it moves. Drawing
    // and visibility read it every frame; a moved parent marks its whole subtree.
    struct World {
        Vec3 position;
        float rotation = 0;  // degrees about z
        Vec3 scale;
    };
    const World& world() const {
        if (worldDirty_) RefreshWorld();
        return world_;
    }
    bool worldDirty() const { return worldDirty_; }
    // Grows whenever the world placement may have changed since it was last read, so
    // a system can keep the value it saw and skip objects that stayed put.
    uint32_t worldRevision() const { return worldRevision_; }

    Vec3 position() const { return world().position; }
    void SetPosition(Vec3 p);
    void SetPosition(Vec2 p) { SetPosition(Vec3{p.x, p.y, position().z}); }
    float rotation() const { return world().rotation; }  // world degrees about z
    void SetRotation(float degrees);
    void Rotate(float degrees) { SetLocalRotation(localRotation_ + degrees); }
    Vec3 lossyScale() const { return world().scale; }
    void Translate(Vec3 d) { SetPosition(position() + d); }

    // Unit vectors of the object's local axes in world space.
    Vec2 right() const;
    Vec2 up() const;

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    Transform* Find(std::string_view childName) const;

    // A watched transform that is not dirty has been seen by each of its watchers
    // that waits for no change, so every change is told the first time it dirties
    // the transform. A watcher added while the transform is dirty is told at once.
    void AddWatcher(TransformWatcher& w);
    void RemoveWatcher(TransformWatcher& w);
    // The watcher has seen the placement as it is now: its next change is told again.
    void TakeChange(TransformWatcher& w) {
        if (worldDirty_) RefreshWorld();
        w.watchSlot_ = -1;
    }

private:
    friend class GameObject;
    void MarkWorldDirty();
    void RefreshWorld() const;
    GameObject* owner_;
    Transform* parent_ = nullptr;
    ChildList children_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    mutable World world_;
    mutable bool worldDirty_ = true;
    uint32_t worldRevision_ = 0;
    TransformWatcher* watchers_ = nullptr;
};

}  // namespace ember
