#pragma once
// A pressable element: onClick runs when a pointer goes down and comes up on
// it, or when it is selected and Submit is sent. The object's name is how
// scripts and tests find it ("click NAME").
#include <functional>

#include "engine/ui/Selectable.h"

namespace ember {

class Button : public Selectable {
public:
    std::function<void()> onClick;

    // Runs onClick if the button can be used now.
    void Press();

    void OnPointerUp(int pointerId, Vec2 screen, bool releasedOverSelf) override;
    void OnSubmit() override { Press(); }
};

}  // namespace ember
