/*
 * Once per frame, translates the polled Input state into EventSystem calls. PreUpdate handles
 * pointers first and navigation second, each behind its own switch. The mouse and the stick need
 * memory between frames: mouseDown_ pairs presses with releases, while stickDir_ and stickNext_
 * time the repeats.
 */
#include "engine/ui/UIInputModule.h"

#include <SDL2/SDL.h>

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace ember {

UIInputModule* UIInputModule::Install(Scene& scene) {
    EventSystem::Get(scene);
    if (auto* m = scene.GetSystem<UIInputModule>()) return m;
    return scene.AddSystem<UIInputModule>(scene);
}

// Does nothing in a scene without an Input system.
void UIInputModule::PreUpdate(Scene& scene) {
    const Input* in = scene.GetSystem<Input>();
    if (!in) return;
    if (pointersEnabled) Pointers(*in);
    if (navigationEnabled) Navigation(*in);
}

void UIInputModule::Pointers(const Input& in) {
    EventSystem& es = EventSystem::Get(scene_);
    // With mouse-as-touch on, the mouse already arrives as a touch.
    if (in.mousePresent() && !in.mouseAsTouch()) {
        Vec2 m = in.mousePosition();
        // Only changes are sent. lastMouse_ starts at (-1, -1), so the first position read
        // normally counts as a move.
        if (!(m == lastMouse_)) es.PointerMove(EventSystem::kMousePointer, m);
        lastMouse_ = m;
        if (in.GetMouseButtonDown(1) && !mouseDown_) {
            es.PointerDown(EventSystem::kMousePointer, m);
            mouseDown_ = true;
        }
        // Testing for a button that is no longer held ends the press even if the frame with the
        // release was not handled here, for instance while pointersEnabled was off. As this
        // follows the press, a click within one frame sends both down and up.
        if ((in.GetMouseButtonUp(1) || !in.GetMouseButton(1)) && mouseDown_) {
            es.PointerUp(EventSystem::kMousePointer, m);
            mouseDown_ = false;
        }
    }
    for (int i = 0; i < in.touchCount(); ++i) {
        const Touch& t = in.GetTouch(i);
        int id = int(t.fingerId);
        switch (t.phase) {
            case TouchPhase::Began:
                es.PointerDown(id, t.position);
                break;
            case TouchPhase::Moved:
                es.PointerMove(id, t.position);
                break;
            case TouchPhase::Stationary:
                break;
            case TouchPhase::Ended:
                // Down and up within one frame still counts as a tap.
                if (!es.IsPointerDown(id)) es.PointerDown(id, t.position);
                es.PointerUp(id, t.position);
                break;
            case TouchPhase::Canceled:
                es.PointerCancel(id);
                break;
        }
    }
}

void UIInputModule::Navigation(const Input& in) {
    EventSystem& es = EventSystem::Get(scene_);
    struct Bind {
        NavDirection dir;
        int key;
        int pad;
    };
    const Bind binds[] = {
        {NavDirection::Up, SDL_SCANCODE_UP, SDL_CONTROLLER_BUTTON_DPAD_UP},
        {NavDirection::Down, SDL_SCANCODE_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
        {NavDirection::Left, SDL_SCANCODE_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
        {NavDirection::Right, SDL_SCANCODE_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    };
    for (const Bind& b : binds)
        if (in.GetKeyDown(b.key) || in.GetButtonDown(b.pad)) es.Navigate(b.dir);

    // The stick steps once when pushed, then repeats while held (real time, so
    // it works in the pause menu).
    Vec2 s = in.leftStick();
    // -1 means no direction, which relies on the NavDirection values not being negative.
    int dir = -1;
    if (std::fabs(s.x) >= kStickThreshold || std::fabs(s.y) >= kStickThreshold) {
        // The larger tilt wins and a tie goes to the vertical axis: (0.7, 0.6) gives Right, (0.6,
        // 0.6) gives Up.
        if (std::fabs(s.x) > std::fabs(s.y))
            dir = int(s.x > 0 ? NavDirection::Right : NavDirection::Left);
        else
            dir = int(s.y > 0 ? NavDirection::Up : NavDirection::Down);
    }
    double now = scene_.time.unscaledTime;
    // Forgetting the direction at the centre lets the next push step at once, even the same way as
    // before.
    if (dir < 0) {
        stickDir_ = -1;
    } else if (dir != stickDir_) {
        stickDir_ = dir;
        // A push at 10.0 s steps at once, and again in the first frame at or after 10.4 s if still
        // held.
        stickNext_ = now + kRepeatDelay;
        es.Navigate(NavDirection(dir));
    } else if (now >= stickNext_) {
        // Counted from now and not from the missed deadline, so a long frame gives one step
        // instead of a burst.
        stickNext_ = now + kRepeatPeriod;
        es.Navigate(NavDirection(dir));
    }

    // Sent after the direction steps, so a submit in the same frame follows them.
    if (in.GetKeyDown(SDL_SCANCODE_RETURN) || in.GetKeyDown(SDL_SCANCODE_KP_ENTER) ||
        in.GetButtonDown(SDL_CONTROLLER_BUTTON_A))
        es.Submit();
    if (in.GetButtonDown(SDL_CONTROLLER_BUTTON_B) || (escapeCancels && in.GetKeyDown(SDL_SCANCODE_ESCAPE)))
        es.Cancel();
}

}  // namespace ember
