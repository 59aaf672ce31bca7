#pragma once
// Base of every behaviour attached to a scene object. The engine calls the hooks;
// the game overrides the ones it needs.
//
// Hook order for an object made by Scene::Instantiate: the template builder wires
// every field, then Awake and OnEnable run for each component (if the object is
// active), then the spawner's own set-up call, and Start runs before the
// component's first FixedUpdate or Update. OnEnable / OnDisable run at once inside
// SetActive and SetEnabled.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/BlockArena.h"
#include "engine/core/Routine.h"

namespace ember {

class GameObject;
class Transform;
class Scene;
class Collider2D;
struct Collision2D;
struct Time;
struct Randoms;

class Component {
public:
    EMBER_BLOCK_ARENA_ALLOCATION
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject* gameObject() const { return owner_; }
    Transform* transform() const;
    Scene& scene() const;
    Time& time() const;
    Randoms& random() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // --- hooks ---
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The contact hooks' own bodies only note that the component does not take that
    // event, so the physics world stops calling it: an override must not call them.
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) { ignoredContacts_ |= kTriggerEnter; }
    virtual void OnTriggerStay2D(Collider2D& /*other*/) { ignoredContacts_ |= kTriggerStay; }
    virtual void OnTriggerExit2D(Collider2D& /*other*/) { ignoredContacts_ |= kTriggerExit; }
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) { ignoredContacts_ |= kCollisionEnter; }
    virtual void OnCollisionStay2D(const Collision2D& /*collision*/) { ignoredContacts_ |= kCollisionStay; }
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) { ignoredContacts_ |= kCollisionExit; }
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // Whether the scene calls FixedUpdate, Update and LateUpdate at all; asked once,
    // when the component is added, so the answer must not change.
    virtual bool WantsUpdate() const { return true; }

    // --- calls by name ---
    // Binds a method name once (usually in the constructor) so Invoke and animation
    // events can reach it: Bind("EndAttack", &Player::EndAttack).
    template <class T>
    void Bind(std::string_view name, void (T::*method)()) {
        // Kept as a member pointer, not a function object: nothing to allocate for
        // each bound name of each pooled object, nor to free when it goes.
        BindMethod(name, static_cast<void (Component::*)()>(method));
    }
    void BindFunction(std::string_view name, std::function<void()> fn);
    bool HasBinding(std::string_view name) const { return FindBinding(name) >= 0; }
    void Invoke(std::string_view name, float delay);
    void InvokeRepeating(std::string_view name, float delay, float period);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;
    // Runs a bound method now; false (and one warning) when the name is unknown.
    bool CallByName(std::string_view name);

    // --- routines ---
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

    // Engine side.
    // One bit per contact hook, set once the component showed it does not take it.
    enum ContactHook : uint8_t {
        kTriggerEnter = 1,
        kTriggerStay = 2,
        kTriggerExit = 4,
        kCollisionEnter = 8,
        kCollisionStay = 16,
        kCollisionExit = 32,
    };
    bool TakesContact(ContactHook hook) const { return (ignoredContacts_ & hook) == 0; }
    void RunBinding(int index);
    // The only ways in and out of the enabled state: OnEnable / OnDisable run here.
    void EnterEnabled();
    void LeaveEnabled();
    int FindBinding(std::string_view name) const;

protected:
    // Engine modules that keep lists of live components hear every change of the
    // enabled state here, before OnEnable and before OnDisable (game code uses those).
    virtual void EnabledStateChanged(bool /*enabled*/) {}

private:
    friend class GameObject;
    friend class Scene;
    friend class Scheduler;
    friend class RoutineRunner;
    struct Binding {
        std::string name;
        void (Component::*method)() = nullptr;  // called on this component when set
        std::function<void()> fn;               // otherwise
    };
    void BindMethod(std::string_view name, void (Component::*method)());
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;   // OnEnable ran and OnDisable has not yet
    uint8_t ignoredContacts_ = 0;  // ContactHook bits
    bool ownsDumper_ = false;
    // Where the scene lists this component, so a destroy unhooks it without a search.
    size_t sceneSlot_ = 0;
    size_t updateSlot_ = 0;
    bool wantsUpdate_ = false;  // WantsUpdate(), asked once when added
    int startsQueued_ = 0;
    // Live scheduled calls and routines: an owner with none is skipped when it is
    // cancelled or stopped, which keeps tearing down a crowded scene linear.
    int scheduledCalls_ = 0;
    // The scheduler's numbers of this component's oldest live call (or an older one)
    // and of its newest: cancelling looks only between them.
    uint64_t firstCallSeq_ = 0;
    uint64_t lastCallSeq_ = 0;
    bool callsClosed_ = false;  // being freed: takes no new calls, and its old ones are cancelled
    int liveRoutines_ = 0;
    // None of the live routines is older: stopping them all starts looking there.
    uint64_t firstRoutineId_ = 0;
    std::vector<Binding> bindings_;
};

}  // namespace ember

#include "engine/core/GameObject.h"

template <class T>
T* ember::Component::GetComponent() const {
    return owner_ ? owner_->template GetComponent<T>() : nullptr;
}
