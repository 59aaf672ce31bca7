#pragma once
// Named layers (0..31), shared by objects, physics masks and camera culling.
#include <cstdint>
#include <string>
#include <string_view>

namespace ember {

class Layers {
public:
    // Index of a named layer, registering it on first use; -1 once all 32 are taken.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    static uint32_t Mask(std::string_view name) {
        int l = NameToLayer(name);
        return l < 0 ? 0u : (1u << l);
    }
    static constexpr int kDefault = 0;
    static constexpr uint32_t kEverything = 0xFFFFFFFFu;
};

}  // namespace ember
