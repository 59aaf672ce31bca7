#pragma once
// A named panel (menu window, HUD group) that is shown and hidden by name.
// Showing activates its object, so everything under it appears; a window can
// name the element that keyboard and gamepad navigation start from.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace ember {

class Scene;
class GameObject;

class UIWindow : public Component {
public:
    // Name to show it by; the object's name when empty.
    std::string windowName;
    // Selected when the window is shown (may be null).
    GameObject* firstSelected = nullptr;

    const std::string& name() const;
    void Awake() override;
    void OnEnable() override;
    bool WantsUpdate() const override { return false; }
};

// Window lookup for one scene. Hidden windows are found too (their components
// may never have woken), so the list comes from a scan of the scene's objects,
// kept until an object is created or destroyed (the scene counts destroys).
class UIWindows {
public:
    explicit UIWindows(Scene& scene) : scene_(scene) {}
    // Engine side: the list must be scanned again (a window woke, the scene was cleared).
    void Invalidate() { dirty_ = true; }
    // False (and one warning per name) when no window has that name.
    bool Show(std::string_view name);
    bool Hide(std::string_view name);
    bool IsShown(std::string_view name) const;
    void HideAll();
    UIWindow* Find(std::string_view name) const;
    // Names of the shown windows in creation order.
    void ShownNames(std::vector<std::string>& out) const;

private:
    const std::vector<UIWindow*>& List() const;
    Scene& scene_;
    mutable std::vector<UIWindow*> list_;
    mutable size_t scannedCount_ = 0;
    mutable uint64_t scannedDestroys_ = 0;  // the scene's destroyedCount() at the scan
    mutable bool dirty_ = true;
};

}  // namespace ember
