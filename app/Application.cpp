#include "app/Application.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "app/ScenarioRunner.h"
#include "engine/core/Log.h"
#include "game/flow/GameEntry.h"

namespace emberstep_app {

namespace {
using Clock = std::chrono::steady_clock;
using ember::InputFrame;

// Where the player's own files live (controller mappings among them).
std::string PrefFolder() {
    if (const char* home = std::getenv("EMBERSTEP_HOME"); home && *home) return home;
    char* p = SDL_GetPrefPath("Quorvale", "Emberstep");
    if (!p) return {};
    std::string s = p;
    SDL_free(p);
    return s;
}
}  // namespace

Application::Application(AppOptions options) : options_(std::move(options)) {
    frame_.events.reserve(256);
}

Application::~Application() {
    recorder_.Close();
    scene_.reset();
    sdlInput_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_Quit();
}

bool Application::Init(std::string& error) {
    if (options_.frameTime > 0) {
        frameTime_ = options_.frameTime;
    } else {
        frameTime_ = ember::kHeadlessFrameTime;
    }
    if (!options_.headless) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
            error = std::string("cannot start SDL: ") + SDL_GetError();
            return false;
        }
        sdlStarted_ = true;
        window_ = SDL_CreateWindow("Emberstep", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                                   options_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = std::string("cannot open the window: ") + SDL_GetError();
            return false;
        }
        sdlInput_ = std::make_unique<ember::SdlInputSource>(PrefFolder());
        sdlInput_->SetWindowSize(options_.width, options_.height);
    }

    scene_ = std::make_unique<ember::Scene>();
    scene_->time.targetFrameRate = 121;
    scene_->time.vSync = false;
    input_ = scene_->AddSystem<ember::Input>();
    emberstep::RegisterGameScenes(*scene_);
    return true;
}

void Application::RunFrame(const InputFrame& frame) {
    if (frame.reseed) scene_->random.Seed(frame.seed);
    for (const ember::InputTeleport& t : frame.teleports) Teleport(t.name, t.x, t.y);
    input_->Apply(frame);

    // Live windowed frames take the real clock, scripted ones the fixed frame time.
    float dt = frame.dt > 0 ? frame.dt : frameTime_;
    if (recorder_.isOpen()) recorder_.Record(frame);

    if (input_->GetKeyDown(SDL_SCANCODE_F11) ||
        (input_->GetKeyDown(SDL_SCANCODE_RETURN) &&
         (input_->GetKey(SDL_SCANCODE_LALT) || input_->GetKey(SDL_SCANCODE_RALT))))
        ToggleFullscreen();

    scene_->Frame(dt);
    Draw();
    if (options_.frames >= 0 && scene_->time.frameCount >= options_.frames) quit_ = true;
    Pace();
}

bool Application::Teleport(const std::string& name, float x, float y) {
    ember::GameObject* g = scene_->Find(name);
    if (!g) return false;
    ember::Vec3 p = g->transform()->position();
    g->transform()->SetPosition(ember::Vec3{x, y, p.z});
    return true;
}

void Application::Dump(nlohmann::json& out) const { scene_->Dump(out); }

std::string Application::DumpLine() const {
    nlohmann::json j = nlohmann::json::object();
    Dump(j);
    return j.dump();
}

bool Application::FindClickPoint(const std::string& name, ember::Vec2&, std::string& error) const {
    error = "no UI to click '" + name + "' in";
    return false;
}

bool Application::Screenshot(const std::string& path, std::string& error) {
    error = "no renderer can write '" + path + "' in this run";
    return false;
}

void Application::Draw() {}

void Application::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    scene_->NotifyApplicationPause(paused);
}

void Application::ToggleFullscreen() {
    if (!window_) return;
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Application::HandleWindowEvents() {
    if (!sdlInput_) return;
    const ember::WindowEvents& w = sdlInput_->window();
    if (w.quit) quit_ = true;
    if (w.focusLost || w.minimized) SetPaused(true);
    if (w.focusGained || w.restored) SetPaused(false);
}

void Application::Pace() {
    if (options_.headless) return;
    // Vsync is off, so the loop holds 121 frames a second itself.
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 121.0));
    auto now = Clock::now();
    if (nextFrame_ == Clock::time_point{} || now > nextFrame_ + period) nextFrame_ = now;
    nextFrame_ += period;
    std::this_thread::sleep_until(nextFrame_);
}

int Application::Run() {
    if (options_.help) {
        std::fputs(HelpText(), stdout);
        return 0;
    }
    if (options_.headless) ember::Log::SetQuiet(false);

    // Scripts are checked whole before anything starts.
    Scenario scenario;
    std::string error;
    if (!options_.scenario.empty() && !LoadScenarioFile(options_.scenario, scenario, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    std::unique_ptr<ember::ReplaySource> replay;
    if (!options_.replay.empty()) {
        ember::Replay r;
        if (!LoadReplayFile(options_.replay, r, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        replay = std::make_unique<ember::ReplaySource>(std::move(r));
    }

    if (!Init(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    uint64_t seed = options_.seed;
    std::string stage = options_.stage;
    if (replay) {
        seed = replay->replay().seed;
        frameTime_ = replay->replay().frameTime;
        if (stage.empty()) stage = replay->replay().stage;
    } else if (!options_.seedGiven && !options_.headless) {
        seed = uint64_t(Clock::now().time_since_epoch().count());
    }
    scene_->random.Seed(seed);
    scene_->LoadSceneNow(0);
    if (!stage.empty()) {
        std::string why;
        if (!emberstep::StartStageFromCommandLine(*scene_, stage, why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 2;
        }
    }
    if (!options_.record.empty() && !recorder_.Open(options_.record, seed, frameTime_, stage, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    // A windowed run that is not scripted runs on the real clock.
    const bool live = !replay && options_.scenario.empty();
    const bool realClock = live && !options_.headless && options_.frameTime <= 0;
    if (options_.headless && live && options_.frames < 0) options_.frames = 121;
    if (!options_.screenshot.empty() && live && options_.frames < 0) options_.frames = 60;

    auto readWindow = [&](InputFrame& into) {
        if (!sdlInput_) return;
        sdlInput_->Read(into);
        HandleWindowEvents();
    };

    int status = 0;
    lastFrame_ = Clock::now();
    if (replay) {
        InputFrame ignored;
        while (!quit_ && replay->Read(frame_)) {
            ignored.Clear();
            readWindow(ignored);
            RunFrame(frame_);
        }
    }
    if (!options_.scenario.empty() && !quit_) {
        ScenarioRunner runner(*this, scenario);
        status = runner.Run(error);
        if (status != 0) std::fprintf(stderr, "%s\n", error.c_str());
    }
    while (live && !quit_) {
        frame_.Clear();
        readWindow(frame_);
        if (realClock) {
            auto now = Clock::now();
            float dt = std::chrono::duration<float>(now - lastFrame_).count();
            lastFrame_ = now;
            // A stall (a dragged window, a debugger) must not become one giant step.
            frame_.dt = std::min(std::max(dt, 1e-4f), 0.1f);
        }
        RunFrame(frame_);
    }
    if (status == 0 && !options_.screenshot.empty() && !Screenshot(options_.screenshot, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        status = 1;
    }
    recorder_.Close();
    return status;
}

}  // namespace emberstep_app
