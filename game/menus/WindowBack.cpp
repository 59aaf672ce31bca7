#include "game/menus/WindowBack.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace emberstep {

void WindowBack::Update() {
    const ember::Input* in = scene().GetSystem<ember::Input>();
    if (!in || !onBack) return;
    // Off while the hero is steered, as every menu key is.
    if (!ember::EventSystem::Get(scene()).navigationEnabled) return;
    static const int kEscape = ember::Input::KeyFromName("Escape");
    static const int kPadBack = ember::Input::PadButtonFromName("b");
    if (in->GetKeyDown(kEscape) || in->GetButtonDown(kPadBack)) onBack();
}

}  // namespace emberstep
