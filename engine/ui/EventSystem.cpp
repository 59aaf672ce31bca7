/*
 * Turns pointer, navigation and submit input into calls on Selectables, and paints the registered
 * canvases. A press raycasts to the topmost graphic, climbs to the Selectable that owns it and
 * remembers that as the pointer's target; later moves and the release go to this target wherever
 * the pointer is by then. The system holds plain pointers to objects, so those it stores for
 * pointers, selection and canvases are watched, and OnObjectDestroyed clears them. Lookups by name
 * and navigation share one scratch list.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIOverlay.h"

namespace ember {

namespace {
// The last raycast target under `p` in this subtree (later = on top).
void HitSubtree(GameObject* obj, Vec2 p, GameObject*& hit) {
    // An inactive or destroyed object takes its whole subtree out of the hit test.
    if (!obj->activeInHierarchy() || obj->destroyed()) return;
    // Index loops: a graphic may add its missing RectTransform when asked for it.
    const auto& comps = obj->components();
    for (size_t i = 0; i < comps.size(); ++i) {
        auto* g = dynamic_cast<Graphic*>(comps[i].get());
        if (g && g->raycastTarget && g->enabled() && g->rectTransform()->ContainsScreenPoint(p)) {
            hit = obj;
            break;
        }
    }
    // Children come after their parent and overwrite hit, so a deeper or later target wins over an
    // earlier one.
    for (Transform* ch : obj->transform()->children()) HitSubtree(ch->gameObject(), p, hit);
}

void DrawSubtree(GameObject* obj, UIDrawList& list, const Canvas& canvas) {
    if (!obj->activeInHierarchy() || obj->destroyed()) return;
    // Tints are applied in a pass of their own before any graphic of this object paints, whatever
    // the order of its components.
    const auto& comps = obj->components();
    for (size_t i = 0; i < comps.size(); ++i)
        if (auto* s = dynamic_cast<Selectable*>(comps[i].get())) s->ApplyTint();
    for (size_t i = 0; i < comps.size(); ++i)
        if (auto* g = dynamic_cast<Graphic*>(comps[i].get()); g && g->enabled()) g->Paint(list, canvas);
    for (Transform* ch : obj->transform()->children()) DrawSubtree(ch->gameObject(), list, canvas);
}

// Appends in hierarchy order, parents before children; Navigate relies on this when it picks the
// first element.
void CollectSubtree(GameObject* obj, std::vector<Selectable*>& out) {
    if (!obj->activeInHierarchy() || obj->destroyed()) return;
    for (const auto& c : obj->components())
        if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->IsInteractable()) out.push_back(s);
    for (Transform* ch : obj->transform()->children()) CollectSubtree(ch->gameObject(), out);
}

bool TakesPointers(const GameObject* obj) {
    for (const auto& c : obj->components())
        if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget && g->enabled())
            return true;
    return false;
}

GameObject* FindNamedTarget(GameObject* obj, std::string_view name) {
    if (!obj->activeInHierarchy() || obj->destroyed()) return nullptr;
    // An object with the right name that takes no pointers does not end the search; its children
    // and later siblings are still tried.
    if (obj->name() == name && TakesPointers(obj)) return obj;
    for (Transform* ch : obj->transform()->children())
        if (GameObject* found = FindNamedTarget(ch->gameObject(), name)) return found;
    return nullptr;
}

Vec2 CentreOf(const GameObject* obj) {
    if (auto* rt = obj->GetComponent<RectTransform>()) return rt->screenCenter();
    return {};
}
}  // namespace

EventSystem::EventSystem(Scene& scene) : scene_(scene), windows_(scene) {
    canvases_.reserve(16);
    selectScratch_.reserve(128);
}

EventSystem& EventSystem::Get(Scene& scene) {
    if (auto* es = scene.GetSystem<EventSystem>()) return *es;
    auto* es = scene.AddSystem<EventSystem>(scene);
    // With a renderer present the canvases are drawn from now on.
    UIOverlay::Install(scene);
    return *es;
}

void EventSystem::SetViewRect(Rect px) {
    // Kept as well as passed on, because RegisterCanvas hands it to canvases that arrive later.
    view_ = px;
    for (Canvas* c : canvases_) c->SetViewRect(px);
}

void EventSystem::RegisterCanvas(Canvas* c) {
    // A second registration is ignored, so a canvas is not drawn twice.
    if (std::find(canvases_.begin(), canvases_.end(), c) != canvases_.end()) return;
    c->SetViewRect(view_);
    Watch(c->gameObject());
    canvases_.push_back(c);
    canvasesSorted_ = false;
}

void EventSystem::UnregisterCanvas(Canvas* c) {
    // Does nothing for a canvas already removed, which happens as both Canvas::OnDestroy and
    // OnObjectDestroyed call this.
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), c), canvases_.end());
}

void EventSystem::SortCanvases() {
    // Sort order may be changed by game code at any time; the sort is stable and
    // cheap on an already sorted list.
    // Insertion sort: stable and allocation-free.
    for (size_t i = 1; i < canvases_.size(); ++i) {
        Canvas* c = canvases_[i];
        size_t j = i;
        // Stops at an equal order, so canvases that tie keep their relative order: 0, 5, 5, 2
        // becomes 0, 2, 5, 5 with the two fives unswapped.
        for (; j > 0 && canvases_[j - 1]->sortOrder > c->sortOrder; --j) canvases_[j] = canvases_[j - 1];
        canvases_[j] = c;
    }
    canvasesSorted_ = true;
}

GameObject* EventSystem::Raycast(Vec2 screen, const Canvas* only) const {
    const_cast<EventSystem*>(this)->SortCanvases();
    // Walks from the highest sort order down, so the first canvas with a hit is the topmost one
    // and covers those below.
    for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it) {
        Canvas* c = *it;
        if (only && c != only) continue;
        if (!c->isActiveAndEnabled() || !c->InView(screen)) continue;
        GameObject* hit = nullptr;
        for (Transform* ch : c->transform()->children()) HitSubtree(ch->gameObject(), screen, hit);
        if (hit) return hit;
    }
    return nullptr;
}

GameObject* EventSystem::ShownButton(std::string_view name) const {
    for (Canvas* c : canvases_) {
        if (!c->isActiveAndEnabled()) continue;
        // Overwrites the shared scratch list, so this must not be called while another method is
        // iterating it.
        selectScratch_.clear();
        CollectSubtree(c->gameObject(), selectScratch_);
        for (Selectable* s : selectScratch_)
            if (s->gameObject()->name() == name && dynamic_cast<Button*>(s)) return s->gameObject();
    }
    return nullptr;
}

bool EventSystem::ButtonCenter(std::string_view name, Vec2& screen) const {
    GameObject* button = ShownButton(name);
    if (!button) return false;
    screen = CentreOf(button);
    return true;
}

GameObject* EventSystem::PressTarget(std::string_view name, Vec2& screen) const {
    GameObject* target = ShownButton(name);
    // Tried only when no canvas has a shown, interactable button of that name. When nothing is
    // found, screen is left unchanged.
    for (auto it = canvases_.begin(); !target && it != canvases_.end(); ++it)
        if ((*it)->isActiveAndEnabled()) target = FindNamedTarget((*it)->gameObject(), name);
    if (target) screen = CentreOf(target);
    return target;
}

bool EventSystem::Click(std::string_view name) {
    Vec2 p;
    if (!ButtonCenter(name, p)) return false;
    // The press goes through the normal raycast, so an element covering the button's centre
    // receives it instead. The true below means the button was found, not that its onClick ran.
    PointerDown(kScriptPointer, p);
    PointerUp(kScriptPointer, p);
    return true;
}

EventSystem::Pointer* EventSystem::FindPointer(int id) {
    for (Pointer& p : pointers_)
        if (p.used && p.id == id) return &p;
    return nullptr;
}

const EventSystem::Pointer* EventSystem::FindPointer(int id) const {
    for (const Pointer& p : pointers_)
        if (p.used && p.id == id) return &p;
    return nullptr;
}

EventSystem::Pointer* EventSystem::AddPointer(int id) {
    if (Pointer* p = FindPointer(id)) return p;
    for (Pointer& p : pointers_) {
        if (p.used) continue;
        // Resets the slot so that no state from its previous pointer is left.
        p = Pointer{};
        p.id = id;
        p.used = true;
        return &p;
    }
    return nullptr;  // more fingers than we track: ignored
}

Selectable* EventSystem::SelectableOf(GameObject* hit) const {
    // A label or icon inside a button presses the button.
    for (GameObject* g = hit; g;
         g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr) {
        // Checked before the Selectable lookup, so the climb ends at the canvas and a Selectable
        // on the canvas object itself is not returned.
        if (g->GetComponent<Canvas>()) break;
        if (auto* s = g->GetComponent<Selectable>()) return s;
    }
    return nullptr;
}

void EventSystem::PointerDown(int id, Vec2 screen) {
    Pointer* p = AddPointer(id);
    if (!p) return;
    p->down = true;
    p->position = screen;
    p->over = Raycast(screen);
    Selectable* s = p->over ? SelectableOf(p->over) : nullptr;
    // A disabled selectable gets no callbacks and no selection, yet the press is still recorded
    // against the raw element through pressed.
    if (s && !s->IsInteractable()) s = nullptr;
    p->target = s;
    p->pressed = s ? s->gameObject() : p->over;
    // Watched before the callback below, which may destroy either object.
    Watch(p->over);
    Watch(p->pressed);
    if (s) {
        SetSelected(s->gameObject());
        s->OnPointerDown(id, screen);
    }
}

void EventSystem::PointerMove(int id, Vec2 screen) {
    // Adds the pointer if it is new, so a mouse that has not pressed yet can hover.
    Pointer* p = AddPointer(id);
    if (!p) return;
    p->position = screen;
    p->over = Raycast(screen);
    Watch(p->over);
    // Drags go to the element that was pressed even after the pointer has left it, which lets a
    // slider follow a finger that strays.
    if (p->down && p->target && Usable(p->target->gameObject())) p->target->OnPointerDrag(id, screen);
}

void EventSystem::PointerUp(int id, Vec2 screen) {
    Pointer* p = FindPointer(id);
    if (!p) return;
    p->position = screen;
    p->over = Raycast(screen);
    Watch(p->over);
    // Copied out because the slot is cleared before the callback. A click handler then already
    // sees the pointer as released and may reset the pointers itself.
    Selectable* target = p->target;
    bool wasDown = p->down;
    // The mouse keeps hovering after a release; fingers are gone.
    p->down = false;
    p->target = nullptr;
    p->pressed = nullptr;
    if (id != kMousePointer) p->used = false;
    if (wasDown && target && Usable(target->gameObject())) {
        // Compares the owning selectables, so a release over a button's label or icon still counts
        // as over the button.
        bool overSelf = p->over && SelectableOf(p->over) == target;
        target->OnPointerUp(id, screen, overSelf);
    }
}

void EventSystem::PointerCancel(int id) {
    // The target is dropped without OnPointerUp. A cancelled mouse also loses its hover until its
    // next event.
    if (Pointer* p = FindPointer(id)) *p = Pointer{};
}

void EventSystem::ReleaseAllPointers() {
    for (Pointer& p : pointers_) p = Pointer{};
}

bool EventSystem::Usable(const GameObject* obj) const {
    return obj && !obj->destroyed() && obj->activeInHierarchy();
}

GameObject* EventSystem::PressedBy(int id) const {
    const Pointer* p = FindPointer(id);
    // The object may have been hidden since the press, so it is tested again on each query.
    return p && p->down && Usable(p->pressed) ? p->pressed : nullptr;
}

GameObject* EventSystem::HoveredBy(int id) const {
    const Pointer* p = FindPointer(id);
    return p && Usable(p->over) ? p->over : nullptr;
}

bool EventSystem::IsPointerDown(int id) const {
    const Pointer* p = FindPointer(id);
    return p && p->down;
}

bool EventSystem::IsPressedAndOver(const GameObject* obj) const {
    for (const Pointer& p : pointers_)
        if (p.used && p.down && p.target && p.target->gameObject() == obj && p.over &&
            SelectableOf(p.over) == p.target)
            return true;
    return false;
}

bool EventSystem::IsHovered(const GameObject* obj) const {
    for (const Pointer& p : pointers_)
        if (p.used && p.over && SelectableOf(p.over) && SelectableOf(p.over)->gameObject() == obj)
            return true;
    return false;
}

void EventSystem::SetSelected(GameObject* obj) {
    // Null clears the selection; Watch ignores it.
    selected_ = obj;
    Watch(obj);
}

void EventSystem::Watch(GameObject* obj) const {
    if (obj) Scene::WatchDestroy(*obj, *this);
}

void EventSystem::CollectSelectables(std::vector<Selectable*>& out) const {
    out.clear();
    const_cast<EventSystem*>(this)->SortCanvases();
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled()) CollectSubtree(c->gameObject(), out);
}

void EventSystem::Navigate(NavDirection d) {
    if (!navigationEnabled) return;
    Selectable* current = Usable(selected_) ? selected_->GetComponent<Selectable>() : nullptr;
    // A selection that is hidden or disabled counts as none, so the next move starts again from
    // the first element.
    if (current && !current->IsInteractable()) current = nullptr;
    CollectSelectables(selectScratch_);
    if (!current) {
        if (!selectScratch_.empty()) SetSelected(selectScratch_.front()->gameObject());
        return;
    }
    // The selected element may use the move itself, as a slider does with left and right; the
    // selection then stays put.
    if (current->OnMove(d)) return;
    GameObject* explicitTarget = d == NavDirection::Up     ? current->navUp
                                 : d == NavDirection::Down ? current->navDown
                                 : d == NavDirection::Left ? current->navLeft
                                                           : current->navRight;
    // An explicit link wins over geometry, but one whose target is hidden or disabled falls
    // through to the search below.
    if (explicitTarget && Usable(explicitTarget)) {
        if (auto* s = explicitTarget->GetComponent<Selectable>(); s && s->IsInteractable()) {
            SetSelected(explicitTarget);
            return;
        }
    }
    // Screen y grows downwards.
    Vec2 dir = d == NavDirection::Up     ? Vec2{0, -1}
               : d == NavDirection::Down ? Vec2{0, 1}
               : d == NavDirection::Left ? Vec2{-1, 0}
                                         : Vec2{1, 0};
    Vec2 from = CentreOf(current->gameObject());
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : selectScratch_) {
        if (s == current) continue;
        Vec2 v = CentreOf(s->gameObject()) - from;
        float along = Vec2::Dot(v, dir);
        // Skips whatever is level with or behind the current element, and also keeps the squared
        // length below from being zero.
        if (along <= 0) continue;
        // Favours candidates that are close and in line: along / distance^2.
        float score = along / v.SqrLength();
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    if (best) SetSelected(best->gameObject());
}

void EventSystem::Submit() {
    if (!navigationEnabled) return;
    if (!Usable(selected_)) return;
    // Interactability is checked at this moment because an element can be disabled while it stays
    // selected.
    if (auto* s = selected_->GetComponent<Selectable>(); s && s->IsInteractable()) s->OnSubmit();
}

void EventSystem::Cancel() {
    if (!navigationEnabled) return;
    if (cancel_) cancel_();
}

void EventSystem::Draw(UIDrawList& list) {
    SortCanvases();
    // Ascending sort order, so later canvases paint over earlier ones. The walk starts at the
    // children; graphics on the canvas object itself are not painted, just as Raycast does not
    // test them.
    for (Canvas* c : canvases_) {
        if (!c->isActiveAndEnabled()) continue;
        for (Transform* ch : c->transform()->children()) DrawSubtree(ch->gameObject(), list, *c);
    }
}

void EventSystem::OnObjectDestroyed(GameObject& obj) {
    if (selected_ == &obj) selected_ = nullptr;
    for (Pointer& p : pointers_) {
        if (p.over == &obj) p.over = nullptr;
        if (p.pressed == &obj) p.pressed = nullptr;
        // This dereferences target, so the notification must arrive while the object's components
        // still exist; the canvas lookup below needs that too.
        if (p.target && p.target->gameObject() == &obj) p.target = nullptr;
    }
    if (auto* c = obj.GetComponent<Canvas>()) UnregisterCanvas(c);
}

void EventSystem::OnSceneCleared(Scene&) {
    // Everything that refers to scene objects is dropped here, while the view rect, the cancel
    // handler and navigationEnabled carry over.
    windows_.Invalidate();
    canvases_.clear();
    selected_ = nullptr;
    ReleaseAllPointers();
}

void EventSystem::Dump(nlohmann::json& out) const {
    windows_.ShownNames(namesScratch_);
    out["windows"] = namesScratch_;
    // A selection that is hidden or destroyed is reported as an empty name, the same as no
    // selection.
    out["selected"] = Usable(selected_) ? selected_->name() : std::string();
}

}  // namespace ember
