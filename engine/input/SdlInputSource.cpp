/*
 * Drains SDL's event queue once per Read, turning keys, mouse, touches and controllers into frame
 * events and window changes into flags. The window flags cover one Read only, while the output
 * size, the open controllers and the mouse announcement last from one call to the next.
 * Controllers are opened and closed as their device events arrive, and their instance id
 * identifies them in the frame. The constructor sets the touch hints and loads mappings before the
 * first event is read.
 */
#include "engine/input/SdlInputSource.h"

#include <algorithm>
#include <filesystem>

#include <SDL.h>

#include "engine/core/Log.h"

namespace ember {

SdlInputSource::SdlInputSource(const std::string& mappingFolder) {
    controllers_.reserve(8);
    // Touches stay touches: the game reads them and the mouse separately.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!mappingFolder.empty()) {
        // With an error_code the file test does not throw, and a missing file simply means no
        // extra mappings.
        std::error_code ec;
        std::filesystem::path file = std::filesystem::path(mappingFolder) / "gamecontrollerdb.txt";
        if (std::filesystem::is_regular_file(file, ec)) {
            int n = SDL_GameControllerAddMappingsFromFile(file.string().c_str());
            // SDL returns the number of mappings added, or -1 on an error.
            if (n < 0) {
                Log::Warning("could not read controller mappings from " + file.string() + ": " +
                             SDL_GetError());
            } else {
                mappingsAdded_ = n;
            }
        }
    }
}

SdlInputSource::~SdlInputSource() {
    for (auto& [id, pad] : controllers_) SDL_GameControllerClose(pad);
}

// A device index is only a position in SDL's current list and can shift as devices come and go, so
// it is exchanged at once for the instance id, which stays with the device while it is connected.
void SdlInputSource::OpenController(int deviceIndex, InputFrame& frame) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // Opening the same pad twice would add a second PadAdded event and need a second close.
    for (auto& c : controllers_)
        if (c.first == id) return;  // the start-up scan and the added event both report it
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        Log::Warning(std::string("could not open game controller: ") + SDL_GetError());
        return;
    }
    controllers_.emplace_back(id, pad);
    // Sent only after a successful open, so the frame does not announce a pad that could not be
    // opened.
    frame.Add(InputEventType::PadAdded, 0, id);
}

// An id that is not in the list was never opened here or is already closed, so it produces no
// PadRemoved event.
void SdlInputSource::CloseController(int32_t instanceId, InputFrame& frame) {
    auto it = std::find_if(controllers_.begin(), controllers_.end(),
                           [&](auto& c) { return c.first == instanceId; });
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
    frame.Add(InputEventType::PadRemoved, 0, instanceId);
}

bool SdlInputSource::Read(InputFrame& frame) {
    window_.Clear();
    // Waits for the video subsystem, then runs once. The output size goes ahead of the mouse
    // position, and both land in the frame, so a recording of it starts with them as well.
    if (!mouseAnnounced_ && SDL_WasInit(SDL_INIT_VIDEO)) {
        // The mouse is there from the start on a desktop, not only once it moves.
        mouseAnnounced_ = true;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        frame.Add(InputEventType::Resize, 0, 0, float(width_), float(height_));
        frame.Add(InputEventType::MouseMove, 0, 0, float(x), float(y));
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The hook also receives events that the switch below ignores.
        if (hook_) hook_(e);
        switch (e.type) {
            case SDL_QUIT:
                window_.quit = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        window_.focusLost = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        window_.focusGained = true;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        window_.minimized = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        window_.restored = true;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        window_.resized = true;
                        // width_ and height_ change at once, so touches later in the same queue
                        // are scaled to the new size.
                        window_.width = width_ = e.window.data1;
                        window_.height = height_ = e.window.data2;
                        frame.Add(InputEventType::Resize, 0, 0, float(width_), float(height_));
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
                // Key repeats from holding a key are dropped, so one press gives one KeyDown.
                if (!e.key.repeat) frame.Add(InputEventType::KeyDown, int(e.key.keysym.scancode));
                break;
            case SDL_KEYUP:
                frame.Add(InputEventType::KeyUp, int(e.key.keysym.scancode));
                break;
            case SDL_MOUSEMOTION:
                // Mouse events that SDL makes up from touches are skipped, as the finger already
                // arrives as a touch.
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    frame.Add(InputEventType::MouseMove, 0, 0, float(e.motion.x), float(e.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID)
                    frame.Add(
                        e.type == SDL_MOUSEBUTTONDOWN ? InputEventType::MouseDown : InputEventType::MouseUp,
                        e.button.button, 0, float(e.button.x), float(e.button.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                InputEventType t = e.type == SDL_FINGERDOWN ? InputEventType::TouchDown
                                   : e.type == SDL_FINGERUP ? InputEventType::TouchUp
                                                            : InputEventType::TouchMove;
                // SDL gives finger positions from 0 to 1: x = 0.5 in a window 1280 wide becomes
                // 640.
                frame.Add(t, 0, int64_t(e.tfinger.fingerId), e.tfinger.x * float(width_),
                          e.tfinger.y * float(height_));
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // `which` is a device index in the added event but an instance id in the removed
                // one, hence the different parameters of the two methods.
                OpenController(e.cdevice.which, frame);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                CloseController(e.cdevice.which, frame);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                frame.Add(e.type == SDL_CONTROLLERBUTTONDOWN ? InputEventType::PadButtonDown
                                                             : InputEventType::PadButtonUp,
                          e.cbutton.button, e.cbutton.which);
                break;
            case SDL_CONTROLLERAXISMOTION:
                // The raw range is uneven, -32768 to 32767. Dividing by 32767 maps the top to
                // exactly 1, and max lifts the bottom, about -1.00003, to -1.
                frame.Add(InputEventType::PadAxis, e.caxis.axis, e.caxis.which, 0, 0,
                          std::max(-1.0f, float(e.caxis.value) / 32767.0f));
                break;
            default:
                break;
        }
    }
    // On quit the rest of the queue has still been read, so the frame and the window flags are
    // complete.
    return !window_.quit;
}

}  // namespace ember
