#include "app/Application.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "app/ScenarioRunner.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Vibrator.h"
#include "engine/core/ErrorText.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Window.h"
#include "engine/services/App.h"
#include "engine/services/FolderCloudStore.h"
#include "engine/services/Services.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/UIOverlay.h"
#include "game/flow/GameEntry.h"
#include "game/templates/GameScene.h"

namespace emberstep_app {

namespace {
using Clock = std::chrono::steady_clock;
using ember::InputFrame;

constexpr std::chrono::milliseconds kSettingsLockWait{3000};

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
    feed_.reset();
    emberstep::FinishGameAssets();
    recorder_.Close();
    scene_.reset();
    // Every text went with the scene; the fonts go before SDL does.
    ember::Fonts::Shutdown();
    sdlInput_.reset();
    window_.reset();
    if (sdlStarted_) SDL_Quit();
}

bool Application::Init(std::string& error, bool wantPixels) {
    emberstep::PrepareGameAssets();
    frameTime_ = options_.frameTime > 0 ? options_.frameTime : ember::kHeadlessFrameTime;
    std::unique_ptr<ember::RenderDevice> device;
    if (!options_.headless) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
            error = std::string("cannot start SDL: ") + SDL_GetError();
            return false;
        }
        sdlStarted_ = true;
        // Without a display SDL falls back to drawing into memory, and the game would
        // run on with no window to show. That is only wanted when asked for by name.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        const char* requested = std::getenv("SDL_VIDEODRIVER");
        if ((driver == "offscreen" || driver == "dummy") && !(requested && driver == requested)) {
            error =
                "cannot open a window: no display was found (run with --headless, or set "
                "SDL_VIDEODRIVER=offscreen to draw without one)";
            return false;
        }
        ember::WindowSettings ws;
        ws.width = options_.width;
        ws.height = options_.height;
        window_ = std::make_unique<ember::Window>(ws);
        if (!window_->ok()) {
            error = "cannot open the window: " + window_->error();
            return false;
        }
        auto sdl = std::make_unique<ember::SdlRenderDevice>(*window_);
        if (!sdl->ok()) {
            error = "cannot draw into the window: " + sdl->error();
            return false;
        }
        device = std::move(sdl);
        sdlInput_ = std::make_unique<ember::SdlInputSource>(PrefFolder());
        sdlInput_->SetWindowSize(window_->width(), window_->height());
        sdlInput_->SetEventHook([this](const SDL_Event& e) { window_->HandleEvent(e); });
        ember::Window* w = window_.get();
        ember::App::Instance().SetFullScreenHandlers([w] { return w->fullscreen(); },
                                                     [w](bool on) { w->SetFullscreen(on); });
    } else if (wantPixels) {
        auto offscreen = ember::SdlRenderDevice::Offscreen(options_.width, options_.height);
        if (!offscreen->ok()) {
            error = "cannot draw into memory: " + offscreen->error();
            return false;
        }
        device = std::move(offscreen);
    } else {
        device = std::make_unique<ember::NullRenderDevice>(options_.width, options_.height);
    }

    scene_ = std::make_unique<ember::Scene>();
    scene_->time.targetFrameRate = 121;
    scene_->time.vSync = false;
    // Systems in frame order: input first (its dump leads), animation states step
    // before tweens move what they drive, drawing and sound come last.
    input_ = scene_->AddSystem<ember::Input>();
    ember::PhysicsWorld* physics = scene_->AddSystem<ember::PhysicsWorld>();
    ember::AnimatorSystem::Of(*scene_);
    ember::Tweens::Of(*scene_);
    renderer_ = scene_->AddSystem<ember::Renderer>(*scene_, std::move(device));
    // Particles that collide bounce off what the physics world holds (triggers are not solid).
    renderer_->particleCollision = [physics](ember::Vec2 from, ember::Vec2 to, ember::Vec2& hit,
                                             ember::Vec2& normal) {
        return physics->SolidHit(from, to, hit, normal);
    };
    ember::MixerDef mixerDef;
    mixerDef.device = options_.headless ? ember::MixerDef::Device::Null : ember::MixerDef::Device::Auto;
    mixer_ = scene_->AddSystem<ember::Mixer>(mixerDef);
    scene_->AddSystem<ember::Vibrator>(!options_.headless);
    // Headless runs (tests, replays) get a private settings folder unless one is named,
    // so they neither read nor change the player's record.
    // A folder that cannot be made is an error: falling back to a shared folder
    // would let the run read, change or clear what is not its own.
    const char* home = std::getenv("EMBERSTEP_HOME");
    bool privateFolder = options_.headless && !(home && *home);
    std::string folder;
    if (!privateFolder) {
        folder = ember::SettingsStore::DefaultFolder();
        if (folder.empty()) {
            error = std::string("cannot find a folder for saved progress (") + SDL_GetError() +
                    "): set EMBERSTEP_HOME to one";
            return false;
        }
    } else if (!ember::Services::MakeTemporaryFolder(folder, error)) {
        error = "cannot make a private settings folder: " + error;
        return false;
    }
    // A game that is closing gives the folder up within moments; one still running keeps it.
    auto* services = scene_->AddSystem<ember::Services>(folder, privateFolder, kSettingsLockWait);
    if (services->settings().folderInUse()) {
        error = "cannot start: " + services->settings().saveRefusal();
        return false;
    }
    if (!options_.cloudFolder.empty()) {
        services->settings().SetString(ember::FolderCloudStore::kFolderSetting, options_.cloudFolder);
        services->settings().Flush();
    }
    events_ = &ember::EventSystem::Get(*scene_);
    ember::UIOverlay::Install(*scene_);
    ember::App::Instance().ClearQuit();
    emberstep::RegisterGameScenes(*scene_);
    if (!options_.feed.empty() && sdlInput_) {
        feed_ = std::make_unique<EventFeed>(*this, options_.feed);
        if (!feed_->Open(error)) return false;
    }
    return true;
}

void Application::RunFrame(const InputFrame& frame) {
    if (frame.reseed) scene_->random.Seed(frame.seed);
    for (const ember::InputTeleport& t : frame.teleports) Teleport(t.name, t.x, t.y);
    for (const ember::InputEvent& e : frame.events)
        if (e.type == ember::InputEventType::Resize) ResizeOutput(int(e.x), int(e.y));
    input_->Apply(frame);
    FeedUi(frame);

    // Live windowed frames take the real clock, scripted ones the fixed frame time.
    float dt = frame.dt > 0 ? frame.dt : frameTime_;
    if (recorder_.isOpen() && !recorder_.Record(frame)) {
        // A replay with a hole in it is worth nothing: stop rather than play on unrecorded.
        std::fprintf(stderr, "%s\n", recorder_.error().c_str());
        quit_ = true;
    }

    if (input_->GetKeyDown(SDL_SCANCODE_F11) ||
        (input_->GetKeyDown(SDL_SCANCODE_RETURN) &&
         (input_->GetKey(SDL_SCANCODE_LALT) || input_->GetKey(SDL_SCANCODE_RALT))))
        ToggleFullscreen();

    scene_->Frame(dt);
    Draw();
    if (ember::App::Instance().quitRequested()) quit_ = true;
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

void Application::Dump(nlohmann::json& out) const {
    scene_->Dump(out);
}

std::string Application::DumpLine() const {
    nlohmann::json j = nlohmann::json::object();
    Dump(j);
    return j.dump();
}

bool Application::FindClickPoint(const std::string& name, ember::Vec2& point, std::string& error) const {
    ember::GameObject* target = events_->PressTarget(name, point);
    if (!target) {
        error = "no shown button named " + ember::Quoted(name);
        return false;
    }
    // What a pointer pressing there would hit must be that button or pad (or a part of it).
    ember::GameObject* hit = events_->Raycast(point);
    for (ember::GameObject* g = hit; g;
         g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr) {
        if (g == target) return true;
    }
    error = "button " + ember::Quoted(name) + " is covered by " +
            ember::Quoted(hit ? hit->name() : std::string("nothing"));
    return false;
}

bool Application::Screenshot(const std::string& path, std::string& error) {
    if (renderer_->device().headless()) {
        error = "no renderer can write '" + path + "' in this run";
        return false;
    }
    if (!renderer_->SaveScreenshot(path)) {
        error = "could not write the screenshot '" + path + "'";
        return false;
    }
    return true;
}

void Application::Draw() {
    // Nobody sees a headless frame: drawing one would only cost time. A screenshot
    // renders the frame it captures on its own.
    if (options_.headless) return;
    renderer_->Draw();
}

void Application::ResizeOutput(int width, int height) {
    // A window follows its own drawable size, read now so this frame's layout fits it;
    // a replay without one takes the size it recorded.
    if (auto* null = dynamic_cast<ember::NullRenderDevice*>(&renderer_->device()))
        null->SetOutputSize(width, height);
    else if (auto* sdl = dynamic_cast<ember::SdlRenderDevice*>(&renderer_->device()); sdl && window_)
        sdl->RefreshSize();
}

void Application::FeedUi(const ember::InputFrame& frame) {
    using T = ember::InputEventType;
    // Pointers reach the UI in the order they happened; touch ids are folded into
    // the UI's int ids away from the mouse and the scripted pointer.
    for (const ember::InputEvent& e : frame.events) {
        ember::Vec2 p{e.x, e.y};
        int touchId = int(e.id & 0x3FFFFFFF) + 1;
        switch (e.type) {
            case T::MouseMove:
                events_->PointerMove(ember::EventSystem::kMousePointer, p);
                break;
            case T::MouseDown:
                if (e.code == 1) events_->PointerDown(ember::EventSystem::kMousePointer, p);
                break;
            case T::MouseUp:
                if (e.code == 1) events_->PointerUp(ember::EventSystem::kMousePointer, p);
                break;
            case T::TouchDown:
                events_->PointerDown(touchId, p);
                break;
            case T::TouchMove:
                events_->PointerMove(touchId, p);
                break;
            case T::TouchUp:
                events_->PointerUp(touchId, p);
                break;
            case T::TouchCancel:
                events_->PointerCancel(touchId);
                break;
            default:
                break;
        }
    }
    // Menus follow the arrows and the d-pad; Return or the pad's A presses the selection.
    const ember::Input& in = *input_;
    if (in.GetKeyDown(SDL_SCANCODE_UP) || in.GetButtonDown(SDL_CONTROLLER_BUTTON_DPAD_UP))
        events_->Navigate(ember::NavDirection::Up);
    if (in.GetKeyDown(SDL_SCANCODE_DOWN) || in.GetButtonDown(SDL_CONTROLLER_BUTTON_DPAD_DOWN))
        events_->Navigate(ember::NavDirection::Down);
    if (in.GetKeyDown(SDL_SCANCODE_LEFT) || in.GetButtonDown(SDL_CONTROLLER_BUTTON_DPAD_LEFT))
        events_->Navigate(ember::NavDirection::Left);
    if (in.GetKeyDown(SDL_SCANCODE_RIGHT) || in.GetButtonDown(SDL_CONTROLLER_BUTTON_DPAD_RIGHT))
        events_->Navigate(ember::NavDirection::Right);
    if ((in.GetKeyDown(SDL_SCANCODE_RETURN) && !in.GetKey(SDL_SCANCODE_LALT) &&
         !in.GetKey(SDL_SCANCODE_RALT)) ||
        in.GetKeyDown(SDL_SCANCODE_KP_ENTER) || in.GetButtonDown(SDL_CONTROLLER_BUTTON_A))
        events_->Submit();
    // Escape and the pad's B back out of menus; while a run is played navigation is
    // off, and Escape is the pause key alone.
    if (in.GetButtonDown(SDL_CONTROLLER_BUTTON_B) || in.GetKeyDown(SDL_SCANCODE_ESCAPE)) events_->Cancel();
}

void Application::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    ember::Log::Info(paused ? "application in the background: paused" : "application in front again");
    scene_->NotifyApplicationPause(paused);
}

void Application::ToggleFullscreen() {
    if (window_) window_->ToggleFullscreen();
}

void Application::HandleWindowEvents() {
    if (!sdlInput_) return;
    const ember::WindowEvents& w = sdlInput_->window();
    if (w.quit) quit_ = true;
    if (window_) {
        SetPaused(window_->inBackground());
        if (w.resized) sdlInput_->SetWindowSize(window_->width(), window_->height());
    }
}

void Application::Pace() {
    // A fed run counts frames, not seconds: holding it to the clock buys nothing.
    if (options_.headless || feed_) return;
    // Vsync is off, so the loop holds the scene's target rate (121 by default) itself.
    int rate = scene_->time.targetFrameRate > 0 ? scene_->time.targetFrameRate : 121;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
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
    if (options_.version) {
        std::printf("emberstep %.*s\n", int(ember::App::Version().size()), ember::App::Version().data());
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

    bool wantPixels = !options_.screenshot.empty();
    for (const ScenarioCommand& c : scenario.commands)
        wantPixels |= c.kind == ScenarioCommand::Kind::Screenshot;
    if (!Init(error, wantPixels)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        // A feed that cannot be played is a bad argument, as a bad script is.
        return feed_ && feed_->badInput() ? 2 : 1;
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
    if (options_.gems >= 0) emberstep::SetWallet(*scene_, int32_t(options_.gems));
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
    const bool realClock = live && !options_.headless && options_.frameTime <= 0 && !feed_;
    if (options_.headless && live && options_.frames < 0) options_.frames = 121;
    if (!options_.screenshot.empty() && live && options_.frames < 0) options_.frames = 60;

    auto readWindow = [&](InputFrame& into) {
        if (!sdlInput_) return;
        sdlInput_->Read(into);
        HandleWindowEvents();
        // On high-density screens the drawing has more pixels than the window has
        // units; pointers are given in drawn pixels, where the UI hit test works.
        float sx = float(renderer_->device().width()) / float(std::max(1, window_->width()));
        float sy = float(renderer_->device().height()) / float(std::max(1, window_->height()));
        if (sx == 1.0f && sy == 1.0f) return;
        for (ember::InputEvent& e : into.events) {
            using T = ember::InputEventType;
            if (e.type == T::Resize || e.type == T::PadAxis || e.type == T::KeyDown || e.type == T::KeyUp)
                continue;
            e.x *= sx;
            e.y *= sy;
        }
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
        if (feed_ && !feed_->BeforeFrame(error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            status = 2;
            break;
        }
        readWindow(frame_);
        if (realClock) {
            auto now = Clock::now();
            float dt = std::chrono::duration<float>(now - lastFrame_).count();
            lastFrame_ = now;
            // A stall (a dragged window, a debugger) must not become one giant step.
            frame_.dt = std::min(std::max(dt, kMinFrameTime), kMaxFrameTime);
        }
        RunFrame(frame_);
    }
    if (status == 0 && !options_.screenshot.empty() && !Screenshot(options_.screenshot, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        status = 1;
    }
    if (!options_.record.empty()) {
        const bool toldAlready = recorder_.failed();
        if (!recorder_.Close()) {
            if (!toldAlready) std::fprintf(stderr, "%s\n", recorder_.error().c_str());
            if (status == 0) status = 1;
        }
    }
    return status;
}

}  // namespace emberstep_app
