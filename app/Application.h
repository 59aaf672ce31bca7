#pragma once
// The game as a program: builds the scene with every engine system, picks the
// input source (SDL, replay, scenario) and runs frames: read input -> scene
// frame -> draw -> present.
#include <chrono>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/CommandLine.h"
#include "app/EventFeed.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/Replay.h"
#include "engine/input/SdlInputSource.h"

namespace ember {
class Window;
class Renderer;
class Mixer;
class EventSystem;
}  // namespace ember

namespace emberstep_app {

class Application {
public:
    explicit Application(AppOptions options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The whole run; returns the process exit status.
    int Run();

    // Pieces the run is made of, open to the scenario runner and tests.
    // Sets up SDL (windowed only), the systems and the game scenes; false with `error` on failure.
    // A headless run that must write pictures (`wantPixels`) draws into memory with
    // the software renderer, still without a window or a video driver.
    bool Init(std::string& error, bool wantPixels = false);
    // One frame with this input (reseed and teleports first, then input, frame, draw).
    void RunFrame(const ember::InputFrame& frame);
    // Applies a scripted teleport of the active object `name`; false when there is none.
    bool Teleport(const std::string& name, float x, float y);
    // The state as one JSON object (the scene's dump, which holds the input's).
    void Dump(nlohmann::json& out) const;
    std::string DumpLine() const;
    // The screen point a pointer must press to click the shown UI button or
    // touch pad `name`; false with a reason when there is none or something else covers it.
    bool FindClickPoint(const std::string& name, ember::Vec2& point, std::string& error) const;
    // Writes the last drawn frame as PNG; false with a reason when no renderer can.
    bool Screenshot(const std::string& path, std::string& error);

    ember::Scene& scene() { return *scene_; }
    ember::Input& input() { return *input_; }
    ember::Renderer& renderer() { return *renderer_; }
    ember::Mixer& mixer() { return *mixer_; }
    ember::EventSystem& events() { return *events_; }
    // The window of a windowed run, or null.
    const ember::Window* window() const { return window_.get(); }
    float frameTime() const { return frameTime_; }
    const AppOptions& options() const { return options_; }
    bool quitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }

private:
    void HandleWindowEvents();
    void FeedUi(const ember::InputFrame& frame);
    void SetPaused(bool paused);
    void ToggleFullscreen();
    void Draw();
    void ResizeOutput(int width, int height);
    void Pace();

    AppOptions options_;
    std::unique_ptr<ember::Window> window_;
    std::unique_ptr<ember::Scene> scene_;
    ember::Input* input_ = nullptr;
    ember::Renderer* renderer_ = nullptr;
    ember::Mixer* mixer_ = nullptr;
    ember::EventSystem* events_ = nullptr;
    std::unique_ptr<ember::SdlInputSource> sdlInput_;
    std::unique_ptr<EventFeed> feed_;
    ember::InputRecorder recorder_;
    ember::InputFrame frame_;
    float frameTime_ = ember::kHeadlessFrameTime;
    bool sdlStarted_ = false;
    bool quit_ = false;
    bool paused_ = false;
    std::chrono::steady_clock::time_point lastFrame_{};
    std::chrono::steady_clock::time_point nextFrame_{};
};

}  // namespace emberstep_app
