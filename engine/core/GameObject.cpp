/*
 * Keeps a scene object's components in step with its active state. Attaching a component or
 * switching the object on leads to Awake, then EnterEnabled, then a queued start; switching off
 * leads to LeaveEnabled. Active changes run down the transform tree, and while pendingWake_ is set
 * they alter flags but run no component hooks.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace ember {

GameObject::GameObject(Scene* scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() {
    if (life_) life_->object = nullptr;
}

const std::shared_ptr<GameObject::Life>& GameObject::life() {
    if (!life_) life_ = std::allocate_shared<Life>(BlockAllocator<Life>{}, Life{this, 0});
    return life_;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    scene_->RegisterComponent(raw);
    // The component is registered either way; if the object is inactive, AwakeAndEnable wakes it
    // once the object is switched on.
    if (pendingWake_ || !activeInHierarchy_) return;
    raw->awoken_ = true;
    raw->Awake();
    // Read afresh, because Awake may have switched the object off or already led to the enable.
    if (raw->enabled_ && activeInHierarchy_ && !raw->enabledCalled_) {
        raw->EnterEnabled();
        if (!raw->started_) scene_->QueueStart(raw);
    }
}

void GameObject::AwakeAndEnable() {
    // Index loops: a hook may add components to this object.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->awoken_) {
            // Set before the call, so a hook that leads back here does not wake the component
            // twice.
            c->awoken_ = true;
            c->Awake();
        }
    }
    // A second pass, so components wake before their siblings are enabled; it stops once a hook
    // deactivates the object.
    for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
        Component* c = components_[i].get();
        if (c->enabled_ && !c->enabledCalled_) {
            c->EnterEnabled();
            if (!c->started_) scene_->QueueStart(c);
        }
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    Transform* p = transform_.parent();
    PropagateActive(!p || p->gameObject()->activeInHierarchy_);
}

void GameObject::PropagateActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // No change here means none below: a child with activeSelf_ false stays inactive when its
    // parent flips, so its subtree is skipped.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (!now && life_) ++life_->use;
    if (!pendingWake_) {
        if (now) {
            AwakeAndEnable();
        } else {
            for (size_t i = 0; i < components_.size(); ++i) {
                Component* c = components_[i].get();
                if (c->enabledCalled_) c->LeaveEnabled();
            }
        }
    }
    // A handler may have flipped this object again; children follow the current state.
    bool current = activeInHierarchy_;
    for (size_t i = 0; i < transform_.children().size(); ++i)
        transform_.children()[i]->gameObject()->PropagateActive(current);
}

void GameObject::OnParentChanged() {
    if (destroyed_) return;  // being freed: no hooks may run again
    Transform* p = transform_.parent();
    PropagateActive(!p || p->gameObject()->activeInHierarchy_);
}

}  // namespace ember
