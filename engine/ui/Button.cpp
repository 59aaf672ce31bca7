/*
 * Routes releases over the button to onClick through Press, while interactable.
 */
#include "engine/ui/Button.h"

namespace ember {

void Button::Press() {
    if (IsInteractable() && onClick) onClick();
}

void Button::OnPointerUp(int, Vec2, bool releasedOverSelf) {
    if (releasedOverSelf) Press();
}

}  // namespace ember
