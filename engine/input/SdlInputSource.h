#pragma once
// Reads SDL's event queue into InputFrames and tells the application about its
// window (quit, focus, minimise, resize). Game controllers come and go through
// SDL's GameController API; a "gamecontrollerdb.txt" in the pref folder adds
// user mappings. Needs SDL_INIT_GAMECONTROLLER (and video for keys and mouse).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/InputSource.h"

struct _SDL_GameController;
union SDL_Event;

namespace ember {

struct WindowEvents {
    bool quit = false;
    bool focusLost = false;
    bool focusGained = false;
    bool minimized = false;
    bool restored = false;
    bool resized = false;
    int width = 0, height = 0;
    void Clear() { *this = WindowEvents{}; }
};

class SdlInputSource : public InputSource {
public:
    // `mappingFolder` is where "gamecontrollerdb.txt" may be (the pref folder); empty for none.
    explicit SdlInputSource(const std::string& mappingFolder = {});
    ~SdlInputSource() override;
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    bool Read(InputFrame& frame) override;
    // What happened to the window during the last Read.
    const WindowEvents& window() const { return window_; }
    // Touch positions arrive normalised; this is the size they are scaled to.
    void SetWindowSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    // Sees every event before it is turned into input (the window keeps its own state).
    void SetEventHook(std::function<void(const SDL_Event&)> hook) { hook_ = std::move(hook); }
    int mappingsAdded() const { return mappingsAdded_; }
    int openControllers() const { return int(controllers_.size()); }

private:
    void OpenController(int deviceIndex, InputFrame& frame);
    void CloseController(int32_t instanceId, InputFrame& frame);
    WindowEvents window_;
    std::function<void(const SDL_Event&)> hook_;
    std::vector<std::pair<int32_t, _SDL_GameController*>> controllers_;
    int width_ = 1280, height_ = 720;
    int mappingsAdded_ = 0;
    bool mouseAnnounced_ = false;
};

}  // namespace ember
