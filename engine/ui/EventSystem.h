#pragma once
// The scene's UI hub: the canvases, pointer hit testing and pressing (mouse and
// several touch fingers at once), the selected element with keyboard/gamepad
// navigation, the named windows, and the drawing of every canvas.
//
// Hit testing walks each canvas in hierarchy order; later siblings are drawn on
// top, so the last raycast target under the point wins. Inactive objects and
// graphics without raycastTarget are skipped.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIWindow.h"

namespace ember {

class Canvas;
class GameObject;
class UIDrawList;

class EventSystem : public SceneSystem {
public:
    static constexpr int kMaxPointers = 16;
    // The mouse's pointer id; it keeps hovering after its button is released.
    static constexpr int kMousePointer = -1;
    // Pointer id used by Click(name) for scripted clicks.
    static constexpr int kScriptPointer = 1 << 20;

    explicit EventSystem(Scene& scene);
    // The scene's event system, added on first use.
    static EventSystem& Get(Scene& scene);

    // --- view ---
    // The letterboxed view in window pixels; applied to every canvas.
    void SetViewRect(Rect px);
    Rect viewRect() const { return view_; }

    // --- hit testing ---
    // Topmost raycast target under the point (window pixels), optionally only in
    // one canvas; null when nothing (or a letterbox bar) is there.
    GameObject* Raycast(Vec2 screen, const Canvas* only = nullptr) const;
    // Screen centre of a shown button by object name; false when there is none.
    bool ButtonCenter(std::string_view name, Vec2& screen) const;
    // What a pointer pressing `name` must hit: the shown button of that name, or
    // else the shown element of that name that takes pointers without being a
    // button (the game's touch pads); null when there is neither.
    GameObject* PressTarget(std::string_view name, Vec2& screen) const;
    // Presses and releases a named shown button at its centre, as a pointer would.
    bool Click(std::string_view name);

    // --- pointers (mouse and touch; ids are the caller's) ---
    void PointerDown(int id, Vec2 screen);
    void PointerMove(int id, Vec2 screen);
    void PointerUp(int id, Vec2 screen);
    // A pointer taken away by the system (a cancelled touch): released, no click.
    void PointerCancel(int id);
    // Forget every pointer (focus lost, scene change); nothing is clicked.
    void ReleaseAllPointers();
    // What a held pointer pressed: its selectable (button, slider) or, where the
    // element has none, the element itself. Null when the pointer is up.
    GameObject* PressedBy(int id) const;
    // The element under the pointer at its last position (null when none).
    GameObject* HoveredBy(int id) const;
    bool IsPointerDown(int id) const;
    bool IsPressedAndOver(const GameObject* selectable) const;
    bool IsHovered(const GameObject* selectable) const;

    // --- selection and navigation ---
    GameObject* selected() const { return selected_; }
    void SetSelected(GameObject* obj);
    // Moves the selection to the nearest interactable selectable in that direction
    // (a selected slider uses left/right itself). With nothing selected, selects
    // the first interactable one.
    // Off while the game is played, so walking with the arrows and jumping with the
    // pad's A never select or press a menu or touch-pad button.
    bool navigationEnabled = true;
    void Navigate(NavDirection d);
    void Submit();
    void Cancel();
    void SetCancelHandler(std::function<void()> handler) { cancel_ = std::move(handler); }

    UIWindows& windows() { return windows_; }
    const UIWindows& windows() const { return windows_; }

    // --- drawing ---
    // Every shown canvas, in sort order, into the list (not cleared here).
    void Draw(UIDrawList& list);

    // --- engine side ---
    void RegisterCanvas(Canvas* c);
    void UnregisterCanvas(Canvas* c);
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    void OnObjectDestroyed(GameObject& obj) override;
    void OnSceneCleared(Scene&) override;
    void Dump(nlohmann::json& out) const override;

private:
    struct Pointer {
        int id = 0;
        bool used = false;
        bool down = false;
        Vec2 position;
        GameObject* over = nullptr;     // raw element under the pointer
        GameObject* pressed = nullptr;  // what PressedBy returns
        Selectable* target = nullptr;   // the pressed selectable, if any
    };
    Pointer* FindPointer(int id);
    const Pointer* FindPointer(int id) const;
    Pointer* AddPointer(int id);
    Selectable* SelectableOf(GameObject* hit) const;
    GameObject* ShownButton(std::string_view name) const;
    void SortCanvases();
    void CollectSelectables(std::vector<Selectable*>& out) const;
    bool Usable(const GameObject* obj) const;
    void Watch(GameObject* obj) const;  // OnObjectDestroyed will tell when it goes

    Scene& scene_;
    Rect view_{0, 0, 1920, 1080};
    std::vector<Canvas*> canvases_;
    bool canvasesSorted_ = true;
    Pointer pointers_[kMaxPointers];
    GameObject* selected_ = nullptr;
    std::function<void()> cancel_;
    UIWindows windows_;
    mutable std::vector<Selectable*> selectScratch_;
    mutable std::vector<std::string> namesScratch_;
};

}  // namespace ember
