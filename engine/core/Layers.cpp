/*
 * Maps names to layer numbers through one process-wide table, where a name's index is its number
 * and a mutex guards each lookup.
 */
#include "engine/core/Layers.h"

#include <array>
#include <mutex>

namespace ember {
namespace {
struct Table {
    std::mutex mutex;
    std::array<std::string, 32> names{"Default"};
};
Table& T() {
    static Table t;
    return t;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
    auto& t = T();
    std::lock_guard lock(t.mutex);
    for (int i = 0; i < 32; ++i)
        if (t.names[i] == name) return i;
    // Slot 0 is already Default, so the first new name gets 1, the next 2.
    for (int i = 1; i < 32; ++i)
        if (t.names[i].empty()) {
            t.names[i] = std::string(name);
            return i;
        }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    auto& t = T();
    std::lock_guard lock(t.mutex);
    return t.names[layer];
}

}  // namespace ember
