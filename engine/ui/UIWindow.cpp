#include "engine/ui/UIWindow.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"

namespace ember {

const std::string& UIWindow::name() const {
    return windowName.empty() ? gameObject()->name() : windowName;
}

void UIWindow::OnEnable() {
    if (firstSelected) EventSystem::Get(scene()).SetSelected(firstSelected);
}

UIWindow* UIWindows::Find(std::string_view name) const {
    for (GameObject* g : scene_.objects()) {
        if (g->destroyed()) continue;
        if (auto* w = g->GetComponent<UIWindow>(); w && w->name() == name) return w;
    }
    return nullptr;
}

bool UIWindows::Show(std::string_view name) {
    UIWindow* w = Find(name);
    if (!w) {
        Log::WarningOnce("window:" + std::string(name), "no UI window named '" + std::string(name) + "'");
        return false;
    }
    w->gameObject()->SetActive(true);
    return true;
}

bool UIWindows::Hide(std::string_view name) {
    UIWindow* w = Find(name);
    if (!w) {
        Log::WarningOnce("window:" + std::string(name), "no UI window named '" + std::string(name) + "'");
        return false;
    }
    w->gameObject()->SetActive(false);
    return true;
}

bool UIWindows::IsShown(std::string_view name) const {
    UIWindow* w = Find(name);
    return w && w->gameObject()->activeInHierarchy();
}

void UIWindows::HideAll() {
    for (GameObject* g : scene_.objects())
        if (!g->destroyed() && g->GetComponent<UIWindow>()) g->SetActive(false);
}

void UIWindows::ShownNames(std::vector<std::string>& out) const {
    out.clear();
    for (GameObject* g : scene_.objects()) {
        if (g->destroyed() || !g->activeInHierarchy()) continue;
        if (auto* w = g->GetComponent<UIWindow>()) out.push_back(w->name());
    }
}

}  // namespace ember
