/*
 * Carries a component through its enabled state and routes calls by name. SetEnabled decides
 * whether a change takes effect now, and EnterEnabled and LeaveEnabled do the work around the
 * hooks. Names resolve to an index into bindings_, which the scheduler keeps and RunBinding later
 * runs. Routines and timed calls live in the scene, with this component as their owner.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace ember {

Transform* Component::transform() const {
    return owner_->transform();
}
Scene& Component::scene() const {
    return owner_->scene();
}
Time& Component::time() const {
    return owner_->scene().time;
}
Randoms& Component::random() const {
    return owner_->scene().random;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Before Awake, or under an inactive object, only the flag changes and no hook runs.
    if (!owner_ || !awoken_ || !owner_->activeInHierarchy()) return;
    if (e) {
        if (!enabledCalled_) {
            EnterEnabled();
            if (!started_) scene().QueueStart(this);
        }
    } else if (enabledCalled_) {
        LeaveEnabled();
    }
}

void Component::EnterEnabled() {
    // Set ahead of the hooks, so an OnEnable that disables its own component still gets the
    // matching LeaveEnabled.
    enabledCalled_ = true;
    if (wantsUpdate_) scene().SetUpdateLive(this, true);
    EnabledStateChanged(true);
    OnEnable();
}

void Component::LeaveEnabled() {
    enabledCalled_ = false;
    if (wantsUpdate_) scene().SetUpdateLive(this, false);
    // Routines end here, before OnDisable runs; calls made with Invoke are not cancelled by this
    // step.
    scene().routines().StopAll(this);
    EnabledStateChanged(false);
    OnDisable();
}

void Component::BindFunction(std::string_view name, std::function<void()> fn) {
    int i = FindBinding(name);
    if (i >= 0) {
        // Rebinding keeps the index, so calls already scheduled under this name run the new
        // function. Only one of the two targets is set at a time, because RunBinding prefers the
        // method.
        bindings_[i].method = nullptr;
        bindings_[i].fn = std::move(fn);
        return;
    }
    bindings_.push_back({std::string(name), nullptr, std::move(fn)});
}

void Component::BindMethod(std::string_view name, void (Component::*method)()) {
    int i = FindBinding(name);
    if (i >= 0) {
        bindings_[i].method = method;
        bindings_[i].fn = nullptr;
        return;
    }
    bindings_.push_back({std::string(name), method, nullptr});
}

int Component::FindBinding(std::string_view name) const {
    for (size_t i = 0; i < bindings_.size(); ++i)
        if (bindings_[i].name == name) return int(i);
    return -1;
}

void Component::RunBinding(int index) {
    // Bindings are only appended or replaced, so an index from FindBinding stays valid for the
    // component's life.
    if (index < 0 || index >= int(bindings_.size())) return;
    if (auto method = bindings_[index].method)
        (this->*method)();
    else if (bindings_[index].fn)
        bindings_[index].fn();
}

namespace {
void WarnUnknown(const Component& c, std::string_view name) {
    std::string who = c.gameObject() ? c.gameObject()->name() : std::string("?");
    // The key joins object name and method name, so objects sharing a name also share the warning.
    Log::WarningOnce(who + "/" + std::string(name),
                     "no method named '" + std::string(name) + "' on a component of '" + who + "'");
}
}  // namespace

void Component::Invoke(std::string_view name, float delay) {
    int b = FindBinding(name);
    if (b < 0) return WarnUnknown(*this, name);
    // The due time is absolute: a delay of 0.5 asked at scene time 10 falls due at 10.5.
    scene().scheduler().Schedule(this, b, time().time + double(delay), 0, false);
}

void Component::InvokeRepeating(std::string_view name, float delay, float period) {
    int b = FindBinding(name);
    if (b < 0) return WarnUnknown(*this, name);
    scene().scheduler().Schedule(this, b, time().time + double(delay), period, true);
}

void Component::CancelInvoke(std::string_view name) {
    int b = FindBinding(name);
    // Without this check an unknown name would pass -1, the value CancelInvoke() uses for all of
    // the component's calls.
    if (b >= 0) scene().scheduler().Cancel(this, b);
}

void Component::CancelInvoke() {
    scene().scheduler().Cancel(this, -1);
}

bool Component::IsInvoking(std::string_view name) const {
    int b = FindBinding(name);
    return b >= 0 && owner_->scene().scheduler().IsScheduled(this, b);
}

bool Component::IsInvoking() const {
    return owner_->scene().scheduler().IsScheduled(this, -1);
}

bool Component::CallByName(std::string_view name) {
    int b = FindBinding(name);
    if (b < 0) {
        WarnUnknown(*this, name);
        return false;
    }
    RunBinding(b);
    return true;
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // As in the hooks' contract, an inactive component cannot start a routine.
    if (!isActiveAndEnabled()) return {};
    return scene().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle h) {
    scene().routines().Stop(h);
}
void Component::StopAllRoutines() {
    scene().routines().StopAll(this);
}
bool Component::IsRoutineRunning(RoutineHandle h) const {
    return owner_->scene().routines().IsRunning(h);
}

}  // namespace ember
