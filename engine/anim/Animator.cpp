/*
 * Plays keyframed state machines on game objects: a scene system steps the enabled animators in
 * PostUpdate, and each step advances the state's time, fires the events passed on the way, poses
 * the tracked objects and then takes at most one transition. Game code steers it through named
 * parameters, which transition conditions read, or jumps straight to a state with Play. Every
 * state change goes through EnterState, which poses the objects at time 0 before the entry's
 * events fire. Event handlers run in the middle of a step and may switch animators on or off or
 * change the state, so the list and the step are written to survive both.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Tintable.h"

namespace ember {

// Creates the system on first use, so a scene needs no set-up before its first animator is
// enabled.
AnimatorSystem& AnimatorSystem::Of(Scene& scene) {
    if (auto* s = scene.GetSystem<AnimatorSystem>()) return *s;
    return *scene.AddSystem<AnimatorSystem>();
}

// An animator already listed is not added again; a second entry would step it twice a frame.
void AnimatorSystem::Add(Animator* a) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

// The slot is nulled, not erased, because an event may call this while PostUpdate walks the list
// by index; erasing would shift the rest and skip one.
void AnimatorSystem::Remove(Animator* a) {
    auto it = std::find(animators_.begin(), animators_.end(), a);
    if (it != animators_.end()) *it = nullptr;
}

void AnimatorSystem::PostUpdate(Scene& scene) {
    // An event may disable animators (nulled above) or enable new ones (appended, stepped next frame).
    const size_t count = animators_.size();
    // Walks by index up to the count taken beforehand: Add may reallocate the vector in mid-loop,
    // which would invalidate iterators.
    for (size_t i = 0; i < count; ++i) {
        Animator* a = animators_[i];
        if (!a) continue;
        a->Step(a->unscaledTime ? scene.time.unscaledDeltaTime : scene.time.deltaTime);
    }
    // Slots nulled since the last pass are dropped here, once nothing is walking the list.
    animators_.erase(std::remove(animators_.begin(), animators_.end(), nullptr), animators_.end());
}

// Rebinds only when no state has been entered yet, so an animator switched off and on again
// resumes its state, time and parameters.
void Animator::OnEnable() {
    if (controller_ && state_ < 0) Rebind();
    AnimatorSystem::Of(scene()).Add(this);
}

void Animator::OnDisable() {
    // Looks the system up without Of, which would create one just to remove from it.
    if (auto* s = scene().GetSystem<AnimatorSystem>()) s->Remove(this);
}

// Before the animator sits on an object there is nothing to pose, so state_ stays -1 and OnEnable
// does the Rebind later.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    state_ = -1;
    if (controller_ && gameObject()) Rebind();
}

void Animator::Rebind() {
    resolved_.clear();
    // Paths are resolved as states first play them: room for all of them now.
    size_t tracks = 0;
    for (const AnimState& st : controller_->states) tracks += st.tracks.size();
    resolved_.reserve(tracks);
    values_.clear();
    state_ = -1;
    if (!controller_) return;
    // values_ runs parallel to the controller's parameters: the index from FindParameter, or
    // stored in a condition, addresses both. It is filled before EnterState, whose events may
    // already read or set parameters.
    for (auto& p : controller_->parameters) values_.push_back(p.defaultValue);
    EnterState(controller_->defaultState);
}

// Gives the setters a slot to write. An unknown name or a type mismatch warns once and returns a
// shared dummy with ok false, so callers must test ok before writing. All types are stored as
// floats: bools and triggers as 0 or 1.
float& Animator::Value(std::string_view name, AnimParamType type, bool& ok) {
    static float sink = 0;
    ok = false;
    if (!controller_) return sink;
    int i = controller_->FindParameter(name);
    if (i < 0 || controller_->parameters[i].type != type || i >= int(values_.size())) {
        Log::WarningOnce(
            "anim-param/" + controller_->name + "/" + std::string(name),
            "animator '" + controller_->name + "' has no parameter '" + std::string(name) + "' of that type");
        return sink;
    }
    ok = true;
    return values_[i];
}

void Animator::SetBool(std::string_view n, bool v) {
    bool ok;
    float& f = Value(n, AnimParamType::Bool, ok);
    if (ok) f = v ? 1.0f : 0.0f;
}
void Animator::SetFloat(std::string_view n, float v) {
    bool ok;
    float& f = Value(n, AnimParamType::Float, ok);
    if (ok) f = v;
}
void Animator::SetInteger(std::string_view n, int v) {
    bool ok;
    float& f = Value(n, AnimParamType::Int, ok);
    if (ok) f = float(v);
}
void Animator::SetTrigger(std::string_view n) {
    bool ok;
    float& f = Value(n, AnimParamType::Trigger, ok);
    if (ok) f = 1;
}
void Animator::ResetTrigger(std::string_view n) {
    bool ok;
    float& f = Value(n, AnimParamType::Trigger, ok);
    if (ok) f = 0;
}
// Unlike the setters, the getters neither check the type nor warn: an unknown parameter reads as
// false or 0.
bool Animator::GetBool(std::string_view n) const {
    int i = controller_ ? controller_->FindParameter(n) : -1;
    return i >= 0 && i < int(values_.size()) && values_[i] != 0;
}
float Animator::GetFloat(std::string_view n) const {
    int i = controller_ ? controller_->FindParameter(n) : -1;
    return i >= 0 && i < int(values_.size()) ? values_[i] : 0;
}
int Animator::GetInteger(std::string_view n) const {
    return int(GetFloat(n));
}

// Enters the state at once, past all transitions and without consuming triggers. Naming the state
// already playing restarts it from time 0.
void Animator::Play(std::string_view state) {
    if (!controller_) return;
    int s = controller_->FindState(state);
    if (s < 0) {
        Log::WarningOnce("anim-state/" + controller_->name + "/" + std::string(state),
                         "animator '" + controller_->name + "' has no state '" + std::string(state) + "'");
        return;
    }
    EnterState(s);
}

std::string_view Animator::currentStateName() const {
    if (!controller_ || state_ < 0) return {};
    return controller_->states[state_].name;
}

float Animator::normalizedTime() const {
    if (!controller_ || state_ < 0) return 0;
    return stateTime_ / controller_->states[state_].length;
}

void Animator::EnterState(int s) {
    state_ = s;
    stateTime_ = 0;
    ApplyTracks();
    // Events keyed at time 0 belong to the entry.
    FireEvents(-1, 0);
}

bool Animator::ConditionsHold(const AnimTransition& t) const {
    for (auto& c : t.conditions) {
        float v = values_[c.parameter];
        bool ok = false;
        switch (c.op) {
            case ConditionOp::If:
                ok = v != 0;
                break;
            case ConditionOp::IfNot:
                ok = v == 0;
                break;
            case ConditionOp::Greater:
                ok = v > c.value;
                break;
            case ConditionOp::Less:
                ok = v < c.value;
                break;
            case ConditionOp::Equals:
                ok = v == c.value;
                break;
            case ConditionOp::NotEqual:
                ok = v != c.value;
                break;
            case ConditionOp::Trigger:
                ok = v != 0;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Clears trigger parameters whichever operator tested them, so one SetTrigger pays for one
// transition.
void Animator::ConsumeTriggers(const AnimTransition& t) {
    for (auto& c : t.conditions)
        if (c.op == ConditionOp::Trigger ||
            controller_->parameters[c.parameter].type == AnimParamType::Trigger)
            values_[c.parameter] = 0;
}

// Takes the first transition that qualifies, so within a pass the controller's list order is the
// priority.
bool Animator::CheckTransitions() {
    const AnimState& cur = controller_->states[state_];
    float norm = stateTime_ / cur.length;
    // Transitions from any state win over those of the current state.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto& t : controller_->transitions) {
            bool fromAny = t.from < 0;
            if ((pass == 0) != fromAny) continue;
            if (!fromAny && t.from != state_) continue;
            // Without this, an any-state transition whose condition stays true would restart its
            // own target on each step.
            if (fromAny && t.to == state_ && !t.canTransitionToSelf) continue;
            if (t.conditions.empty() && !t.hasExitTime) {
                if (norm < 1) continue;  // an unconditional transition leaves when the state ends
            } else if (t.hasExitTime && norm < t.exitTime) {
                // Exit time is a fraction of the state's length: 0.75 in a state 2 seconds long
                // holds the transition back until 1.5 seconds.
                continue;
            }
            if (!ConditionsHold(t)) continue;
            // Triggers are cleared before the entry, so one raised by an event of the new state is
            // kept for the next check.
            ConsumeTriggers(t);
            EnterState(t.to);
            return true;
        }
    }
    return false;
}

void Animator::Step(float dt) {
    if (!controller_ || state_ < 0) return;
    const AnimState& st = controller_->states[state_];
    float prev = stateTime_;
    float next = prev + dt * speed * st.speed;
    if (st.loop) {
        if (next >= st.length) {
            // A wrapping step is split at the end of the lap. With length 1, going from 0.9 to 2.3
            // fires (0.9, 1], then the full lap (0, 1], and then everything up to 0.3, the new
            // time.
            FireEvents(prev, st.length);
            int guard = 0;
            // The guard caps the laps of one step at 64, so a state of zero length cannot hang the
            // frame.
            while (next >= st.length && guard++ < 64) {
                next -= st.length;
                if (next >= st.length) FireEvents(0, st.length);
            }
            stateTime_ = next;
            FireEvents(-1, next);
        } else {
            stateTime_ = next;
            FireEvents(prev, next);
        }
    } else {
        // The time stops at the end; later steps then cover an empty interval, so the last events
        // do not repeat.
        stateTime_ = std::min(next, st.length);
        FireEvents(prev, stateTime_);
    }
    // An event may have moved the machine to another state already.
    if (&controller_->states[state_] == &st) ApplyTracks();
    // One transition per frame keeps chains readable in the dump.
    CheckTransitions();
}

// Fires events with from < time <= to. The open start keeps an event on a frame boundary from
// firing twice; callers pass -1 to include those keyed at 0.
void Animator::FireEvents(float from, float to) {
    if (state_ < 0) return;
    const int state = state_;
    const AnimState& st = controller_->states[state];
    for (auto& e : st.events) {
        if (!(e.time > from && e.time <= to)) continue;
        bool handled = false;
        // Only the first component with a method bound to that name receives the event.
        for (auto& c : gameObject()->components())
            if (c->HasBinding(e.method)) {
                c->CallByName(e.method);
                handled = true;
                break;
            }
        if (!handled)
            Log::WarningOnce(
                "anim-event/" + gameObject()->name() + "/" + e.method,
                "animation event '" + e.method + "' finds no method on '" + gameObject()->name() + "'");
        if (state_ != state) return;  // the event changed the state
    }
}

// Walks the path one child name at a time: "Body/Arm" finds Body, then Arm below it, and an empty
// path is the animator's own object.
GameObject* Animator::Resolve(const std::string& path) {
    for (auto& b : resolved_)
        if (b.path == path) return b.object;
    GameObject* g = gameObject();
    size_t start = 0;
    while (g && start < path.size()) {
        size_t end = path.find('/', start);
        std::string_view part(path.data() + start, (end == std::string::npos ? path.size() : end) - start);
        Transform* t = g->transform()->Find(part);
        g = t ? t->gameObject() : nullptr;
        start = end == std::string::npos ? path.size() : end + 1;
    }
    if (!g)
        Log::WarningOnce(
            "anim-path/" + gameObject()->name() + "/" + path,
            "animation track path '" + path + "' not found under '" + gameObject()->name() + "'");
    // Misses are cached too, as null, so an object created at that path later is not found until
    // the next Rebind.
    resolved_.push_back({path, g});
    return g;
}

namespace {
// Needs at least one key, with keys in time order. Times outside the keys hold the first or last
// value.
void Sample(const AnimTrack& t, float time, float out[4], bool step) {
    const auto& k = t.keys;
    if (time <= k.front().time || k.size() == 1) {
        std::copy(k.front().v, k.front().v + 4, out);
        return;
    }
    if (time >= k.back().time) {
        std::copy(k.back().v, k.back().v + 4, out);
        return;
    }
    size_t i = 1;
    while (i < k.size() && k[i].time < time) ++i;
    const AnimKey& a = k[i - 1];
    const AnimKey& b = k[i];
    // A stepped track keeps the earlier key's value until the later key's exact time.
    if (step) {
        std::copy((time >= b.time ? b : a).v, (time >= b.time ? b : a).v + 4, out);
        return;
    }
    // The divisor is above zero, as a.time < time <= b.time here. Between keys of 0 at time 0 and
    // 10 at time 1, time 0.25 gives 2.5.
    float f = (time - a.time) / (b.time - a.time);
    for (int c = 0; c < 4; ++c) out[c] = a.v[c] + (b.v[c] - a.v[c]) * f;
}
}  // namespace

void Animator::ApplyTracks() {
    const AnimState& st = controller_->states[state_];
    for (auto& track : st.tracks) {
        GameObject* g = Resolve(track.path);
        if (!g) continue;
        float v[4];
        Sample(track, stateTime_, v, track.property == TrackProperty::Active);
        Transform* tr = g->transform();
        switch (track.property) {
            case TrackProperty::Active:
                // An Active track leaves the animator's own object alone. For others, 0.5 and
                // above means on.
                if (g != gameObject()) g->SetActive(v[0] >= 0.5f);
                break;
            case TrackProperty::Position: {
                Vec3 p = tr->localPosition();
                // Tracks carry only x and y here; z keeps what the object already has, as it does
                // for scale.
                tr->SetLocalPosition({v[0], v[1], p.z});
                break;
            }
            case TrackProperty::Rotation:
                tr->SetLocalRotation(v[0]);
                break;
            case TrackProperty::Scale: {
                Vec3 s = tr->localScale();
                tr->SetLocalScale({v[0], v[1], s.z});
                break;
            }
            case TrackProperty::Color:
            case TrackProperty::Alpha:
                // Tints every Tintable component on the object. An Alpha track keeps its value in
                // the first channel, not the fourth, and leaves the colour as it was.
                for (auto& c : g->components())
                    if (auto* tint = dynamic_cast<Tintable*>(c.get())) {
                        Color col = tint->GetTint();
                        if (track.property == TrackProperty::Color)
                            col = {v[0], v[1], v[2], v[3]};
                        else
                            col.a = v[0];
                        tint->SetTint(col);
                    }
                break;
        }
    }
}

}  // namespace ember
