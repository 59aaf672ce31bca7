#pragma once
// One frame of input as plain events, whatever produced it (SDL, a scenario
// script, a replay file). Positions are window pixels, y down.
#include <cstdint>
#include <string>
#include <vector>

namespace ember {

enum class InputEventType : uint8_t {
    KeyDown,  // code = SDL scancode
    KeyUp,
    MouseMove,  // x, y
    MouseDown,  // code = mouse button (1 = primary), x, y
    MouseUp,
    TouchDown,  // id = finger id, x, y
    TouchMove,
    TouchUp,
    TouchCancel,
    PadButtonDown,  // id = pad id, code = SDL_GameControllerButton
    PadButtonUp,
    PadAxis,   // id = pad id, code = SDL_GameControllerAxis, value in -1..1
    PadAdded,  // id = pad id
    PadRemoved,
    // The output changed size: x, y = width, height in pixels. Carried with the input
    // so a replay sees the screen the run saw (layouts depend on it).
    Resize,
};

struct InputEvent {
    InputEventType type = InputEventType::KeyDown;
    int code = 0;
    int64_t id = 0;
    float x = 0, y = 0;
    float value = 0;
    bool operator==(const InputEvent&) const = default;
};

// A test-only teleport carried with the input so a replay repeats it.
struct InputTeleport {
    std::string name;
    float x = 0, y = 0;
    bool operator==(const InputTeleport&) const = default;
};

struct InputFrame {
    std::vector<InputEvent> events;
    // Real seconds of this frame; 0 means the run's fixed frame time.
    float dt = 0;
    // Scripted runs may reseed the scene's random sources before a frame.
    bool reseed = false;
    uint64_t seed = 0;
    std::vector<InputTeleport> teleports;

    void Clear() {
        events.clear();
        dt = 0;
        reseed = false;
        seed = 0;
        teleports.clear();
    }
    void Add(InputEventType type, int code = 0, int64_t id = 0, float x = 0, float y = 0, float value = 0) {
        events.push_back(InputEvent{type, code, id, x, y, value});
    }
    bool operator==(const InputFrame&) const = default;
};

}  // namespace ember
