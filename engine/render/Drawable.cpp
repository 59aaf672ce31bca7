#include "engine/render/Drawable.h"

#include <algorithm>

namespace ember {

namespace {
constexpr size_t kNotListed = size_t(-1);

// Every live drawable of every scene in creation order, with a hole where one was
// freed (closed up once holes are half the list), so a teardown stays linear.
struct Registry {
    std::vector<Drawable::Slot> all;
    size_t holes = 0;
    // The enabled drawables of active objects, in no particular order: the per-frame
    // passes walk these and nothing that is parked in a pool.
    std::vector<Drawable*> active;
    // First drawables whose objects were seen by the last visibility pass.
    std::vector<Drawable*> visible;
};
Registry& R() {
    static Registry r;
    return r;
}
uint64_t g_nextSerial = 1;

}  // namespace

Drawable::Drawable() : serial_(g_nextSerial++) {
    auto& r = R();
    registryIndex_ = r.all.size();
    r.all.push_back({serial_, this});
}

Drawable::~Drawable() {
    auto& r = R();
    RemoveFrom(r.active, activeIndex_, &Drawable::activeIndex_);
    RemoveFrom(r.visible, visibleIndex_, &Drawable::visibleIndex_);
    r.all[registryIndex_].drawable = nullptr;
    if (++r.holes * 2 > r.all.size()) {
        size_t out = 0;
        for (const Slot& s : r.all)
            if (s.drawable) {
                s.drawable->registryIndex_ = out;
                r.all[out++] = s;
            }
        r.all.resize(out);
        r.holes = 0;
    }
}

void Drawable::RemoveFrom(std::vector<Drawable*>& list, size_t& index, size_t Drawable::*member) {
    if (index == kNotListed) return;
    Drawable* last = list.back();
    list[index] = last;
    last->*member = index;
    list.pop_back();
    index = kNotListed;
}

void Drawable::EnabledStateChanged(bool enabled) {
    auto& r = R();
    if (enabled) {
        if (activeIndex_ != kNotListed) return;
        activeIndex_ = r.active.size();
        r.active.push_back(this);
    } else {
        RemoveFrom(r.active, activeIndex_, &Drawable::activeIndex_);
    }
}

void Drawable::SetObjectVisible(bool visible) {
    objectVisible_ = visible;
    auto& r = R();
    if (visible && visibleIndex_ == kNotListed) {
        visibleIndex_ = r.visible.size();
        r.visible.push_back(this);
    } else if (!visible) {
        RemoveFrom(r.visible, visibleIndex_, &Drawable::visibleIndex_);
    }
}

const std::vector<Drawable*>& Drawable::Active() {
    return R().active;
}

const std::vector<Drawable*>& Drawable::VisibleObjects() {
    return R().visible;
}

Drawable* Drawable::FindBySerial(uint64_t serial) {
    const auto& all = R().all;
    auto it = std::lower_bound(all.begin(), all.end(), serial,
                               [](const Slot& s, uint64_t v) { return s.serial < v; });
    return it != all.end() && it->serial == serial ? it->drawable : nullptr;
}

}  // namespace ember
