#include "engine/ui/UIWindow.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"

namespace ember {

const std::string& UIWindow::name() const {
    return windowName.empty() ? gameObject()->name() : windowName;
}

void UIWindow::Awake() {
    EventSystem::Get(scene()).windows().Invalidate();
}

void UIWindow::OnEnable() {
    if (firstSelected) EventSystem::Get(scene()).SetSelected(firstSelected);
}

const std::vector<UIWindow*>& UIWindows::List() const {
    // Creation grows the object list and every destruction grows the scene's count,
    // so both unchanged mean no window came or went.
    const auto& objects = scene_.objects();
    if (!dirty_ && objects.size() == scannedCount_ && scene_.destroyedCount() == scannedDestroys_)
        return list_;
    list_.clear();
    for (GameObject* g : objects)
        if (!g->destroyed())
            if (auto* w = g->GetComponent<UIWindow>()) list_.push_back(w);
    scannedCount_ = objects.size();
    scannedDestroys_ = scene_.destroyedCount();
    dirty_ = false;
    return list_;
}

UIWindow* UIWindows::Find(std::string_view name) const {
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (UIWindow* w : List())
            if (!w->gameObject()->destroyed() && w->name() == name) return w;
        // A window component may have been added to an object that existed at
        // the last scan: look once more before giving up.
        if (dirty_) break;
        dirty_ = true;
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
    // By index: a window's OnDisable may create objects and so refresh the list.
    for (size_t i = 0; i < List().size(); ++i)
        if (GameObject* g = List()[i]->gameObject(); !g->destroyed()) g->SetActive(false);
}

void UIWindows::ShownNames(std::vector<std::string>& out) const {
    out.clear();
    for (UIWindow* w : List())
        if (!w->gameObject()->destroyed() && w->gameObject()->activeInHierarchy()) out.push_back(w->name());
}

}  // namespace ember
