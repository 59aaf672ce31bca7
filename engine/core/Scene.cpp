#include "engine/core/Scene.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace ember {

Scene::Scene() {
    components_.reserve(4096);
    updatables_.reserve(4096);
    updateLive_.reserve(4096);
    pendingStart_.reserve(1024);
    startScratch_.reserve(1024);
    pendingDestroy_.reserve(256);
}

Scene::~Scene() {
    Clear();
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    owned_.push_back(std::make_unique<GameObject>(this, std::move(name)));
    GameObject* obj = owned_.back().get();
    obj->slot_ = objectList_.size();
    objectList_.push_back(obj);
    if (constructionDepth_ > 0) {
        obj->pendingWake_ = true;
        constructing_.push_back(obj);
    }
    if (parent) obj->transform()->SetParent(parent, false);
    return obj;
}

GameObject* Scene::Instantiate(const Template& builder, Vec3 position, float rotation, Transform* parent) {
    ++constructionDepth_;
    GameObject* root = builder ? builder(*this) : nullptr;
    --constructionDepth_;
    if (root) {
        if (parent) root->transform()->SetParent(parent, false);
        root->transform()->SetPosition(position);
        root->transform()->SetRotation(rotation);
    }
    if (constructionDepth_ == 0) {
        std::vector<GameObject*> built;
        built.swap(constructing_);
        for (GameObject* g : built) g->pendingWake_ = false;
        for (GameObject* g : built)
            if (!g->destroyed_ && g->activeInHierarchy_) g->AwakeAndEnable();
    }
    return root;
}

void Scene::RegisterComponent(Component* c) {
    c->sceneSlot_ = components_.size();
    components_.push_back(c);
    // Most components (colliders, renderers, bodies) need no per-frame hooks; the
    // frame passes walk only the others.
    if (c->WantsUpdate()) {
        c->wantsUpdate_ = true;
        c->updateSlot_ = updatables_.size();
        updatables_.push_back(c);
        updateLive_.push_back(0);
    }
}

void Scene::SetUpdateLive(const Component* c, bool live) {
    updateLive_[c->updateSlot_] = live ? 1 : 0;
}

void Scene::QueueStart(Component* c) {
    ++c->startsQueued_;
    pendingStart_.push_back(c);
}

void Scene::Destroy(GameObject* obj) {
    if (!obj || obj->destroyed_) return;
    obj->destroyed_ = true;
    pendingDestroy_.push_back(obj);
}

void Scene::DestroyImmediate(GameObject* obj) {
    if (!obj || obj->released_) return;
    obj->destroyed_ = true;
    FreeObject(obj);
    // The caller expects the memory gone now, not at the end of the frame. The
    // component lists keep their holes until then: a frame pass may be walking them.
    if (flushDepth_ == 0) SweepObjects();
}

void Scene::FreeObject(GameObject* obj) {
    // The whole hierarchy hears OnDisable, then OnDestroy, before anything is freed,
    // so a parent's hooks may still reach its children.
    DisableHierarchy(obj);
    DestroyHooks(obj, true);
    ReleaseHierarchy(obj);
}

void Scene::DisableHierarchy(GameObject* obj) {
    // An inactive object's components heard OnDisable when it went inactive; parked
    // pool objects are most of a scene, so their components are not visited again.
    const bool wasActive = obj->activeInHierarchy_;
    obj->activeInHierarchy_ = false;
    for (size_t i = 0; wasActive && i < obj->components_.size(); ++i) {
        Component* c = obj->components_[i].get();
        if (c->enabledCalled_) c->LeaveEnabled();
    }
    for (size_t i = 0; i < obj->transform()->children().size(); ++i)
        DisableHierarchy(obj->transform()->children()[i]->gameObject());
}

void Scene::DestroyHooks(GameObject* obj, bool tellSystems) {
    for (size_t i = 0; i < obj->transform()->children().size(); ++i)
        DestroyHooks(obj->transform()->children()[i]->gameObject(), tellSystems);
    for (size_t i = 0; i < obj->components_.size(); ++i) obj->components_[i]->OnDestroy();
    ++destroyedCount_;
    if (!tellSystems || obj->destroyWatchers_ == 0) return;
    for (auto& s : systems_)
        if (obj->destroyWatchers_ & s->watchBit_) s->OnObjectDestroyed(*obj);
}

void Scene::ReleaseHierarchy(GameObject* obj) {
    while (!obj->transform()->children().empty())
        ReleaseHierarchy(obj->transform()->children().back()->gameObject());
    // A whole-scene clear drops every list at once afterwards; only a single destroy
    // has to unhook its components, each from the slots it remembers.
    if (!clearing_) {
        for (auto& c : obj->components_) {
            Component* raw = c.get();
            scheduler_.CancelReleased(raw);
            routines_.StopAll(raw);
            components_[raw->sceneSlot_] = nullptr;
            if (raw->wantsUpdate_) {
                updatables_[raw->updateSlot_] = nullptr;
                updateLive_[raw->updateSlot_] = 0;
            }
            if (raw->startsQueued_ > 0) {
                std::replace(pendingStart_.begin(), pendingStart_.end(), raw,
                             static_cast<Component*>(nullptr));
                std::replace(startScratch_.begin(), startScratch_.end(), raw,
                             static_cast<Component*>(nullptr));
                raw->startsQueued_ = 0;
            }
            if (raw->ownsDumper_) RemoveDumpers(raw);
        }
        componentsDirty_ = true;
    }
    obj->destroyed_ = true;
    obj->released_ = true;
    obj->transform()->SetParent(nullptr, false);
    if (clearing_) return;  // freed together with every other object by Clear
    if (obj->pendingWake_)
        constructing_.erase(std::remove(constructing_.begin(), constructing_.end(), obj),
                            constructing_.end());
    // Freed by the next sweep, so lists that still name it stay valid until then.
    objectsDirty_ = true;
}

void Scene::Sweep() {
    // One order-keeping pass per frame however many objects went, so a destroy costs
    // a constant share and the update order (and so the game) does not change.
    SweepObjects();
    CompactComponents();
}

void Scene::SweepObjects() {
    if (objectsDirty_) {
        size_t out = 0;
        for (size_t i = 0; i < owned_.size(); ++i) {
            if (owned_[i]->released_) continue;
            if (out != i) owned_[out] = std::move(owned_[i]);
            objectList_[out] = owned_[out].get();
            owned_[out]->slot_ = out;
            ++out;
        }
        // Freed in creation order, as the object list held them.
        for (size_t i = out; i < owned_.size(); ++i) owned_[i].reset();
        owned_.resize(out);
        objectList_.resize(out);
        objectsDirty_ = false;
    }
}

void Scene::CompactComponents() {
    if (componentsDirty_) {
        size_t out = 0;
        for (Component* c : components_)
            if (c) {
                c->sceneSlot_ = out;
                components_[out++] = c;
            }
        components_.resize(out);
        out = 0;
        for (size_t i = 0; i < updatables_.size(); ++i)
            if (Component* c = updatables_[i]) {
                c->updateSlot_ = out;
                updateLive_[out] = updateLive_[i];
                updatables_[out++] = c;
            }
        updatables_.resize(out);
        updateLive_.resize(out);
        componentsDirty_ = false;
    }
}

void Scene::FlushDestroyed() {
    // Destroy hooks may destroy more objects; keep going until the list is empty.
    // An object already released with its parent is skipped (it is not freed yet).
    ++flushDepth_;
    routines_.BeginBatch();
    scheduler_.BeginBatch();
    while (!pendingDestroy_.empty()) {
        GameObject* obj = pendingDestroy_.back();
        pendingDestroy_.pop_back();
        if (!obj->released_) FreeObject(obj);
    }
    scheduler_.EndBatch();
    routines_.EndBatch();
    --flushDepth_;
    if (flushDepth_ == 0) Sweep();
}

GameObject* Scene::Find(std::string_view name) const {
    for (GameObject* g : objectList_)
        if (g->activeInHierarchy() && !g->destroyed() && g->name() == name) return g;
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (GameObject* g : objectList_)
        if (g->activeInHierarchy() && !g->destroyed() && g->CompareTag(tag)) return g;
    return nullptr;
}

int Scene::CountActiveWithTag(std::string_view tag) const {
    int n = 0;
    for (GameObject* g : objectList_)
        if (g->activeInHierarchy() && !g->destroyed() && g->CompareTag(tag)) ++n;
    return n;
}

void Scene::FlushStarts() {
    while (!pendingStart_.empty()) {
        startScratch_.clear();
        startScratch_.swap(pendingStart_);
        for (size_t i = 0; i < startScratch_.size(); ++i) {
            Component* c = startScratch_[i];
            if (!c) continue;
            --c->startsQueued_;
            if (c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->Start();
        }
        startScratch_.clear();
    }
}

template <class F>
void Scene::ForEachComponent(F&& f) {
    // Components added during the pass wait for the next frame. A hook that empties
    // the scene shrinks the list under the pass; what a new scene adds is not started.
    const size_t count = updatables_.size();
    for (size_t i = 0; i < count && i < updatables_.size(); ++i) {
        if (!updateLive_[i]) continue;
        Component* c = updatables_[i];
        if (c && c->started_ && c->enabled_ && c->owner_->activeInHierarchy_) f(c);
    }
}

void Scene::Frame(float realSeconds) {
    time.Advance(realSeconds);
    FlushStarts();

    fixedAccumulator_ += time.deltaTime;
    int steps = 0;
    const double step = time.fixedDeltaTime;
    while (step > 0 && fixedAccumulator_ + 1e-9 >= step && steps < time.maxFixedStepsPerFrame) {
        ForEachComponent([](Component* c) { c->FixedUpdate(); });
        for (auto& s : systems_) s->FixedStep(*this, time.fixedDeltaTime);
        fixedAccumulator_ -= step;
        ++steps;
        FlushStarts();
    }
    // After a long stall, drop the backlog instead of spiralling.
    if (fixedAccumulator_ > step) fixedAccumulator_ = step;

    for (auto& s : systems_) s->PreUpdate(*this);
    FlushStarts();
    ForEachComponent([](Component* c) { c->Update(); });
    scheduler_.RunDue(time.time);
    routines_.ResumeDue();
    for (auto& s : systems_) s->PostUpdate(*this);
    ForEachComponent([](Component* c) { c->LateUpdate(); });
    for (auto& s : systems_) s->PostLateUpdate(*this);

    FlushDestroyed();
    if (pendingLoad_ >= 0) {
        int i = pendingLoad_;
        pendingLoad_ = -1;
        LoadSceneNow(i);
    }
}

void Scene::NotifyApplicationPause(bool paused) {
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = components_[i]; c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}

void Scene::RegisterSceneBuilder(int index, std::function<void(Scene&)> builder) {
    if (index < 0) return;
    if (int(builders_.size()) <= index) builders_.resize(index + 1);
    builders_[index] = std::move(builder);
}

void Scene::LoadScene(int index) {
    pendingLoad_ = index;
}

void Scene::LoadSceneNow(int index) {
    if (index < 0 || index >= int(builders_.size()) || !builders_[index]) {
        Log::Error("no scene with index " + std::to_string(index));
        return;
    }
    Clear();
    sceneIndex_ = index;
    builders_[index](*this);
}

void Scene::Clear() {
    wholeClear_ = true;
    for (auto& s : systems_) s->OnSceneClearing(*this);
    // Every hook runs as for single destroys (whole hierarchies hear OnDisable, then
    // OnDestroy); the memory goes in one sweep at the end. Hooks may create objects
    // while the scene is being cleared: those go the same way, in another round.
    routines_.BeginBatch();
    std::vector<GameObject*> roots;
    roots.reserve(objectList_.size());
    size_t visited = 0;
    for (int round = 0; visited < objectList_.size(); ++round) {
        if (round == kMaxClearRounds) {
            Log::Error("clearing the scene: hooks keep making objects; the rest go without their hooks");
            for (GameObject* g : objectList_) {
                g->activeInHierarchy_ = false;
                g->destroyed_ = g->released_ = true;
            }
            break;
        }
        roots.clear();
        const size_t end = objectList_.size();
        for (size_t i = visited; i < end; ++i) {
            GameObject* g = objectList_[i];
            const Transform* parent = g->transform()->parent();
            if (!g->released_ && (!parent || parent->gameObject()->released_)) roots.push_back(g);
        }
        visited = end;
        for (GameObject* g : roots) {
            g->destroyed_ = true;
            DisableHierarchy(g);
        }
        // Systems are not told object by object: OnSceneClearing let them drop everything.
        for (GameObject* g : roots) DestroyHooks(g, false);
        clearing_ = true;
        for (GameObject* g : roots) ReleaseHierarchy(g);
    }
    scheduler_.Clear();
    routines_.Clear();
    routines_.EndBatch();
    objectList_.clear();
    constructing_.clear();
    owned_.clear();
    objectsDirty_ = false;
    clearing_ = false;
    // Writers that belonged to a component went with it; the scene's own stay.
    dumpers_.erase(std::remove_if(dumpers_.begin(), dumpers_.end(), [](const Dumper& d) { return d.owner; }),
                   dumpers_.end());
    pendingDestroy_.clear();
    components_.clear();
    updatables_.clear();
    updateLive_.clear();
    pendingStart_.clear();
    startScratch_.clear();
    componentsDirty_ = false;
    fixedAccumulator_ = 0;
    wholeClear_ = false;
    for (auto& s : systems_) s->OnSceneCleared(*this);
}

void Scene::Dump(nlohmann::json& out) const {
    out["frame"] = time.frameCount;
    out["time"] = time.time;
    out["timeScale"] = time.timeScale;
    nlohmann::json tags = nlohmann::json::object();
    for (GameObject* g : objectList_)
        if (g->activeInHierarchy() && !g->destroyed() && g->tag() != "Untagged")
            tags[g->tag()] = tags.value(g->tag(), 0) + 1;
    out["activeByTag"] = tags;
    for (auto& s : systems_) s->Dump(out);
    for (auto& d : dumpers_) d.write(out);
}

void Scene::AddDumper(std::function<void(nlohmann::json&)> dumper) {
    dumpers_.push_back({nullptr, std::move(dumper)});
}

void Scene::AddDumper(Component* owner, std::function<void(nlohmann::json&)> dumper) {
    if (owner) owner->ownsDumper_ = true;
    dumpers_.push_back({owner, std::move(dumper)});
}

void Scene::RemoveDumpers(const Component* owner) {
    dumpers_.erase(std::remove_if(dumpers_.begin(), dumpers_.end(),
                                  [owner](const Dumper& d) { return d.owner == owner; }),
                   dumpers_.end());
}

}  // namespace ember
