#pragma once
// Feeds the EventSystem from the Input state once per frame (before Update):
// the mouse as pointer kMousePointer, each touch finger as its own pointer, and
// for menus the arrow keys, d-pad and left stick as navigation, Return / pad
// "a" as submit and pad "b" as cancel. Navigation can be switched off while
// playing so that gameplay buttons never press a selected menu button.
#include "engine/core/Scene.h"

namespace ember {

class Input;

class UIInputModule : public SceneSystem {
public:
    // Stick navigation: first step past this tilt, repeats while held.
    static constexpr float kStickThreshold = 0.5f;
    static constexpr float kRepeatDelay = 0.4f;  // real seconds
    static constexpr float kRepeatPeriod = 0.15f;

    // Adds the module once (and the EventSystem); returns it.
    static UIInputModule* Install(Scene& scene);
    explicit UIInputModule(Scene& scene) : scene_(scene) {}

    bool pointersEnabled = true;
    bool navigationEnabled = true;
    // Escape also sends Cancel when set (menus without a pause screen behind them).
    bool escapeCancels = false;

    void PreUpdate(Scene& scene) override;

private:
    void Pointers(const Input& in);
    void Navigation(const Input& in);
    Scene& scene_;
    bool mouseDown_ = false;
    Vec2 lastMouse_{-1, -1};
    int stickDir_ = -1;  // NavDirection held on the stick, -1 when centred
    double stickNext_ = 0;
};

}  // namespace ember
