#include "engine/render/Drawable.h"

namespace ember {

namespace {
// Every live drawable of every scene. Kept in a flat list rather than discovered by
// walking objects so the per-frame passes touch only what draws.
std::vector<Drawable*>& Registry() {
    static std::vector<Drawable*> all;
    return all;
}
uint64_t g_nextSerial = 1;
}  // namespace

Drawable::Drawable() : serial_(g_nextSerial++) {
    auto& r = Registry();
    registryIndex_ = r.size();
    r.push_back(this);
}

Drawable::~Drawable() {
    auto& r = Registry();
    // Keep creation order: erase in place. Objects die in batches at frame end, so
    // this stays cheap next to the frame's own work.
    r.erase(r.begin() + std::ptrdiff_t(registryIndex_));
    for (size_t i = registryIndex_; i < r.size(); ++i) r[i]->registryIndex_ = i;
}

const std::vector<Drawable*>& Drawable::All() {
    return Registry();
}

}  // namespace ember
