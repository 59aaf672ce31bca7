#pragma once
// The scene: owns every object, the clock, the random sources, the scheduler and
// the systems (physics, rendering, tweens...) that hook into the frame.
//
// One frame, Frame(dt): advance the clock -> pending Starts -> fixed steps
// (FixedUpdate, then each system's FixedStep; at most maxFixedStepsPerFrame) ->
// systems' PreUpdate -> Update -> scheduled calls -> routines -> systems'
// PostUpdate -> LateUpdate -> systems' PostLateUpdate -> end-of-frame destroys
// and scene loads. Input is read before Frame and drawing happens after it.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

namespace ember {

class Scene;

// A part of the engine that takes part in every frame of a scene.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void FixedStep(Scene&, float /*dt*/) {}
    virtual void PreUpdate(Scene&) {}
    virtual void PostUpdate(Scene&) {}
    virtual void PostLateUpdate(Scene&) {}
    // Before the object and its components are freed: only for objects this system
    // asked about (Scene::WatchDestroy), so a destroy costs nothing in the systems
    // that never heard of the object. A whole-scene clear does not call it.
    virtual void OnObjectDestroyed(GameObject&) {}
    // The scene is about to free every object (reload or teardown): stop talking to
    // them, and let go of all of them at once.
    virtual void OnSceneClearing(Scene&) {}
    // Every object is gone.
    virtual void OnSceneCleared(Scene&) {}
    // Adds this system's observable state to the dump.
    virtual void Dump(nlohmann::json&) const {}

private:
    friend class Scene;
    uint64_t watchBit_ = 0;  // marks the objects this system watches; shared past 64 systems
};

// Builds an object hierarchy and returns its root.
using Template = std::function<GameObject*(Scene&)>;

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Time time;
    Randoms random;

    // A bare object; inside a template builder its Awake waits for the builder to finish.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Runs the builder, places the root, then wakes every component of the new hierarchy.
    GameObject* Instantiate(const Template& builder, Vec3 position = {}, float rotation = 0,
                            Transform* parent = nullptr);
    // Removed at the end of the frame (OnDisable and OnDestroy run then).
    void Destroy(GameObject* obj);
    void DestroyImmediate(GameObject* obj);
    // The system hears OnObjectDestroyed when this object is destroyed (for good: a
    // pooled object stays watched).
    static void WatchDestroy(GameObject& obj, const SceneSystem& system) {
        obj.destroyWatchers_ |= system.watchBit_;
    }

    GameObject* Find(std::string_view name) const;  // active objects only
    GameObject* FindWithTag(std::string_view tag) const;
    int CountActiveWithTag(std::string_view tag) const;
    const std::vector<GameObject*>& objects() const { return objectList_; }
    // Grows with every object whose destroy hooks ran, so a cache of objects can tell
    // that one went without being told each time.
    uint64_t destroyedCount() const { return destroyedCount_; }

    void Frame(float realSeconds);
    void NotifyApplicationPause(bool paused);

    template <class T, class... Args>
    T* AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = s.get();
        raw->watchBit_ = uint64_t(1) << std::min<size_t>(systems_.size(), 63);
        systems_.push_back(std::move(s));
        return raw;
    }
    template <class T>
    T* GetSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<SceneSystem>>& systems() const { return systems_; }

    // Scene reload by index (0 = game, 1 = reset scene): the builder runs on an emptied scene.
    void RegisterSceneBuilder(int index, std::function<void(Scene&)> builder);
    void LoadScene(int index);  // at the end of this frame
    void LoadSceneNow(int index);
    int sceneIndex() const { return sceneIndex_; }
    void Clear();
    // True while Clear runs: every object is going, so a hook may leave lists that
    // die with the scene as they are instead of taking its object out of them.
    bool clearing() const { return wholeClear_; }

    // Extra fields of the dump, added by game code. A writer without an owner lasts
    // as long as this Scene; one owned by a component goes when that component is
    // freed (its object destroyed or the scene cleared), so a reload adds no copies.
    void AddDumper(std::function<void(nlohmann::json&)> dumper);
    void AddDumper(Component* owner, std::function<void(nlohmann::json&)> dumper);
    size_t dumperCount() const { return dumpers_.size(); }
    void Dump(nlohmann::json& out) const;

    // Scaled seconds the clock has run since the last fixed step: bodies stand where
    // that step left them, this far behind. Drawing may show them ahead by it.
    double fixedStepLead() const { return fixedAccumulator_; }

    Scheduler& scheduler() { return scheduler_; }
    RoutineRunner& routines() { return routines_; }

    // Engine side.
    void RegisterComponent(Component* c);
    void QueueStart(Component* c);
    // Whether an updatable component is enabled on an active object: the frame passes
    // skip the others by a flag alone, without reaching into parked objects.
    void SetUpdateLive(const Component* c, bool live);

private:
    // Rounds of a clear whose hooks made more objects, before the rest go silently.
    static constexpr int kMaxClearRounds = 8;
    void FlushStarts();
    void FlushDestroyed();
    void FreeObject(GameObject* obj);
    void DisableHierarchy(GameObject* obj);
    void DestroyHooks(GameObject* obj, bool tellSystems);
    void ReleaseHierarchy(GameObject* obj);
    void Sweep();
    void SweepObjects();
    void CompactComponents();
    void RemoveDumpers(const Component* owner);
    template <class F>
    void ForEachComponent(F&& f);

    // Parallel lists: an object's slot_ indexes both. Released objects stay listed
    // (flagged destroyed) until the end-of-frame sweep frees them.
    std::vector<std::unique_ptr<GameObject>> owned_;
    std::vector<GameObject*> objectList_;
    std::vector<Component*> components_;  // null where a component was freed
    std::vector<Component*> updatables_;  // the ones whose WantsUpdate() is true; null where freed
    std::vector<uint8_t> updateLive_;     // per updatable: OnEnable ran and OnDisable has not
    std::vector<Component*> pendingStart_;
    std::vector<Component*> startScratch_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<GameObject*> constructing_;
    uint64_t destroyedCount_ = 0;
    int constructionDepth_ = 0;
    bool componentsDirty_ = false;
    bool objectsDirty_ = false;  // released objects wait for Sweep
    int flushDepth_ = 0;
    bool clearing_ = false;    // releasing: the component lists are dropped whole
    bool wholeClear_ = false;  // inside Clear, hooks included
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    Scheduler scheduler_;
    RoutineRunner routines_{&time};
    double fixedAccumulator_ = 0;
    std::vector<std::function<void(Scene&)>> builders_;
    int sceneIndex_ = 0;
    int pendingLoad_ = -1;
    struct Dumper {
        const Component* owner;
        std::function<void(nlohmann::json&)> write;
    };
    std::vector<Dumper> dumpers_;

    friend class GameObject;
};

}  // namespace ember
