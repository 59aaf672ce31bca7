#pragma once
// The windows that choose what to play (chapters, a chapter's stages, the
// hard-mode list, the endless difficulties, the bonus screen): Escape or the
// pad's B leaves any of them for the main menu, and the dump reports them.
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"

namespace emberstep {

class SelectionWindows : public ember::Component {
public:
    // Every window of the selection; one is open at a time.
    std::vector<ember::GameObject*> windows;

    // After the menus' own handling of the frame's keys, so a press that already
    // left the window is not taken twice.
    void LateUpdate() override;
    bool AnyShown() const;
    void DumpState(nlohmann::json& out) const;
    // Where Escape, B and the main-menu back buttons lead.
    static void BackToMainMenu();
};

}  // namespace emberstep
