#pragma once
// Base of the elements a pointer can press and keyboard or gamepad navigation
// can select (Button, Slider). Its state tints the target graphic.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ember {

class Graphic;
class GameObject;
class EventSystem;

enum class NavDirection { Up, Down, Left, Right };

struct ColorBlock {
    Color normal{1, 1, 1, 1};
    Color highlighted{1.12f, 1.12f, 1.12f, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.6f, 0.6f, 0.6f, 0.5f};
};

class Selectable : public Component {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    ColorBlock colors;
    // Tinted by the state; defaults to the first graphic on this object.
    Graphic* targetGraphic = nullptr;
    // Also tint the graphics under this object (labels, icons, a slider's track),
    // so a disabled button looks disabled as a whole.
    bool tintChildren = true;
    // Explicit navigation targets; where unset the nearest selectable in that
    // direction is chosen from the layout.
    GameObject* navUp = nullptr;
    GameObject* navDown = nullptr;
    GameObject* navLeft = nullptr;
    GameObject* navRight = nullptr;

    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    State state() const;
    // Writes the state's tint into the target graphic (done before each draw).
    void ApplyTint();

    // Pointer and navigation hooks, called by the EventSystem.
    virtual void OnPointerDown(int /*pointerId*/, Vec2 /*screen*/) {}
    virtual void OnPointerDrag(int /*pointerId*/, Vec2 /*screen*/) {}
    virtual void OnPointerUp(int /*pointerId*/, Vec2 /*screen*/, bool /*releasedOverSelf*/) {}
    virtual void OnSubmit() {}
    // True when the selectable used the direction itself (a slider's left/right).
    virtual bool OnMove(NavDirection) { return false; }

    void Awake() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace ember
