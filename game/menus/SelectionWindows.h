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

    // After the menus' own handling of the frame's keys: a press that already moved
    // to another window this frame is not taken twice.
    void LateUpdate() override;
    // The first shown window of the selection; null when none is.
    ember::GameObject* ShownWindow() const;
    void DumpState(nlohmann::json& out) const;
    // Where Escape, B and the main-menu back buttons lead.
    static void BackToMainMenu();

private:
    ember::GameObject* shownLastFrame_ = nullptr;
};

}  // namespace emberstep
