#include "engine/core/Scene.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace ember {

Scene::Scene() {
    components_.reserve(4096);
    updatables_.reserve(4096);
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
    components_.push_back(c);
    // Most components (colliders, renderers, bodies) need no per-frame hooks; the
    // frame passes walk only the others.
    if (c->WantsUpdate()) updatables_.push_back(c);
}

void Scene::QueueStart(Component* c) {
    pendingStart_.push_back(c);
}

void Scene::Destroy(GameObject* obj) {
    if (!obj || obj->destroyed_) return;
    obj->destroyed_ = true;
    pendingDestroy_.push_back(obj);
}

void Scene::DestroyImmediate(GameObject* obj) {
    if (!obj) return;
    obj->destroyed_ = true;
    FreeObject(obj);
}

void Scene::FreeObject(GameObject* obj) {
    // The whole hierarchy hears OnDisable, then OnDestroy, before anything is freed,
    // so a parent's hooks may still reach its children.
    DisableHierarchy(obj);
    DestroyHooks(obj);
    ReleaseHierarchy(obj);
}

void Scene::DisableHierarchy(GameObject* obj) {
    obj->activeInHierarchy_ = false;
    for (size_t i = 0; i < obj->components_.size(); ++i) {
        Component* c = obj->components_[i].get();
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            routines_.StopAll(c);
            c->OnDisable();
        }
    }
    for (size_t i = 0; i < obj->transform()->children().size(); ++i)
        DisableHierarchy(obj->transform()->children()[i]->gameObject());
}

void Scene::DestroyHooks(GameObject* obj) {
    for (size_t i = 0; i < obj->transform()->children().size(); ++i)
        DestroyHooks(obj->transform()->children()[i]->gameObject());
    for (size_t i = 0; i < obj->components_.size(); ++i) obj->components_[i]->OnDestroy();
    for (auto& s : systems_) s->OnObjectDestroyed(*obj);
}

void Scene::ReleaseHierarchy(GameObject* obj) {
    while (!obj->transform()->children().empty())
        ReleaseHierarchy(obj->transform()->children().back()->gameObject());
    // A whole-scene clear drops every list at once afterwards; only a single destroy
    // has to unhook its components one by one.
    if (!clearing_) {
        for (auto& c : obj->components_) {
            scheduler_.Cancel(c.get(), -1);
            routines_.StopAll(c.get());
            std::replace(components_.begin(), components_.end(), c.get(), static_cast<Component*>(nullptr));
            std::replace(updatables_.begin(), updatables_.end(), c.get(), static_cast<Component*>(nullptr));
            std::replace(pendingStart_.begin(), pendingStart_.end(), c.get(),
                         static_cast<Component*>(nullptr));
            std::replace(startScratch_.begin(), startScratch_.end(), c.get(),
                         static_cast<Component*>(nullptr));
            componentsDirty_ = true;
        }
    }
    obj->destroyed_ = true;
    obj->transform()->SetParent(nullptr, false);
    if (clearing_) return;  // freed together with every other object by Clear
    objectList_.erase(std::remove(objectList_.begin(), objectList_.end(), obj), objectList_.end());
    constructing_.erase(std::remove(constructing_.begin(), constructing_.end(), obj), constructing_.end());
    pendingDestroy_.erase(std::remove(pendingDestroy_.begin(), pendingDestroy_.end(), obj),
                          pendingDestroy_.end());
    auto it = std::find_if(owned_.begin(), owned_.end(), [obj](auto& p) { return p.get() == obj; });
    if (it != owned_.end()) owned_.erase(it);
}

void Scene::FlushDestroyed() {
    // Destroy hooks may destroy more objects; keep going until the list is empty.
    while (!pendingDestroy_.empty()) {
        GameObject* obj = pendingDestroy_.back();
        pendingDestroy_.pop_back();
        bool stillOwned =
            std::any_of(owned_.begin(), owned_.end(), [obj](auto& p) { return p.get() == obj; });
        if (stillOwned) FreeObject(obj);
    }
    if (componentsDirty_) {
        components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
        updatables_.erase(std::remove(updatables_.begin(), updatables_.end(), nullptr), updatables_.end());
        componentsDirty_ = false;
    }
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
            if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->Start();
        }
        startScratch_.clear();
    }
}

template <class F>
void Scene::ForEachComponent(F&& f) {
    // Components added during the pass wait for the next frame.
    const size_t count = updatables_.size();
    for (size_t i = 0; i < count; ++i) {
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
    for (auto& s : systems_) s->OnSceneClearing(*this);
    // Every hook runs as for single destroys (whole hierarchies hear OnDisable, then
    // OnDestroy); the memory goes in one sweep at the end.
    std::vector<GameObject*> roots;
    for (GameObject* g : objectList_)
        if (!g->transform()->parent()) roots.push_back(g);
    for (GameObject* g : roots) {
        g->destroyed_ = true;
        DisableHierarchy(g);
    }
    for (GameObject* g : roots) DestroyHooks(g);
    clearing_ = true;
    for (GameObject* g : roots) ReleaseHierarchy(g);
    scheduler_.Clear();
    routines_.Clear();
    // Hooks may have created objects while the scene was being cleared; they go too.
    objectList_.clear();
    constructing_.clear();
    owned_.clear();
    clearing_ = false;
    pendingDestroy_.clear();
    components_.clear();
    updatables_.clear();
    pendingStart_.clear();
    startScratch_.clear();
    componentsDirty_ = false;
    fixedAccumulator_ = 0;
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
    for (auto& d : dumpers_) d(out);
}

}  // namespace ember
