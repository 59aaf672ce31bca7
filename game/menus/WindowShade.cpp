/*
 * Keeps the shade active exactly while at least one listed window is visible, checked in
 * LateUpdate so that windows opened or closed during the frame's updates already count.
 */
#include "game/menus/WindowShade.h"

#include "engine/core/GameObject.h"
#include "game/flow/GameManager.h"

namespace emberstep {

bool WindowShade::AnyShown() const {
    if (!gm) return false;
    for (ember::GameObject* GameManager::*w : windows)
        if (ember::GameObject* g = gm->*w; g && g->activeInHierarchy()) return true;
    return false;
}

void WindowShade::LateUpdate() {
    if (!shade) return;
    const bool shown = AnyShown();
    if (shade->activeSelf() != shown) shade->SetActive(shown);
}

}  // namespace emberstep
