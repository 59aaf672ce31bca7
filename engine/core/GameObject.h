#pragma once
// A scene object: name, tag, layer, active flag, transform and components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/BlockArena.h"
#include "engine/core/Transform.h"

namespace ember {

class Component;
class Scene;

class GameObject {
public:
    EMBER_BLOCK_ARENA_ALLOCATION
    GameObject(Scene* scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer) {
        layer_ = layer;
        ++layerChanges_;
    }
    // Grows with every layer change of any object (physics filters follow layers).
    static uint64_t layerChangeCount() { return layerChanges_; }

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // OnEnable / OnDisable of every affected component run before this returns.
    void SetActive(bool active);
    bool destroyed() const { return destroyed_; }

    // What weak handles (ObjectHandle) share with the object: it outlives the object,
    // which clears `object` when freed, and `use` moves on each time the object is
    // switched off, ending the use that a handle was taken in.
    struct Life {
        GameObject* object = nullptr;
        std::uint32_t use = 0;
    };
    std::uint32_t use() const { return life_ ? life_->use : 0; }
    // Made on the first handle taken, so objects nobody refers to cost nothing.
    const std::shared_ptr<Life>& life();

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            if (T* t = GetComponent<T>()) return t;
        for (Transform* ch : transform_.children())
            if (T* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const {
        if (includeInactive || activeInHierarchy_) GetComponents<T>(out);
        for (Transform* ch : transform_.children())
            ch->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g;
             g = g->transform_.parent() ? g->transform_.parent()->gameObject() : nullptr)
            if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    using ComponentList = std::vector<std::unique_ptr<Component>, BlockAllocator<std::unique_ptr<Component>>>;
    const ComponentList& components() const { return components_; }

    // Engine side.
    void OnParentChanged();

private:
    friend class Scene;
    void Attach(std::unique_ptr<Component> c);
    void PropagateActive(bool active);
    void AwakeAndEnable();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    static inline uint64_t layerChanges_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool pendingWake_ = false;      // built by a template that has not finished yet
    bool released_ = false;         // unhooked from the scene; freed at the next sweep
    size_t slot_ = 0;               // index in the scene's object lists
    uint64_t destroyWatchers_ = 0;  // systems that hear OnObjectDestroyed (their watch bits)
    Transform transform_;
    ComponentList components_;
    std::shared_ptr<Life> life_;
};

}  // namespace ember
