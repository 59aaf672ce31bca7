#pragma once
// The windows that choose what to play (chapters, a chapter's stages, the
// hard-mode list, the endless difficulties, the bonus screen), for the dump.
// Escape and the pad's B leave them through the menu's own way back.
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"

namespace emberstep {

class SelectionWindows : public ember::Component {
public:
    // Every window of the selection; one is open at a time.
    std::vector<ember::GameObject*> windows;

    bool WantsUpdate() const override { return false; }
    void DumpState(nlohmann::json& out) const;
};

}  // namespace emberstep
