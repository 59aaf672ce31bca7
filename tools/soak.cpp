// Soak: plays every climbing stage of the story list headless with random input
// (keys, a controller, touches, the mouse) for a given game time each, on the
// fixed frame clock, and reports what a long session would meet: a crash or a
// sanitizer report ends the process on its own; a hero left below the dead end
// is reported here. A cleared or ended run starts the stage again with the next
// seed, so every stage is played for the whole time asked.
//
// Usage: soak [--seconds S] [--seed N] [--stage story:N]... [--lost-hero-is-no-finding]
// Exit status: 0 nothing found, 1 findings, 2 a bad argument.
//
// The dead end catches a hero who walks off the floor, so one found below it is a
// fault; --lost-hero-is-no-finding still restarts such a run but leaves only
// crashes and sanitizer reports as findings.
#include <SDL.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/Application.h"
#include "app/ScenarioRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Renderer.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"
#include "game/flow/StageCatalog.h"

namespace {

using ember::InputEventType;

constexpr double kMaxSecondsPerStage = 7 * 24 * 3600.0;  // a week of game time
constexpr double kDefaultSecondsPerStage = 600;

struct Options {
    double seconds = kDefaultSecondsPerStage;
    uint64_t seed = 1;
    std::vector<std::string> stages;
    bool lostHeroIsFinding = true;
};

// The keys and controller buttons the game reads, and how the random player
// leans on them: walking and jumping most, pausing seldom.
struct Weighted {
    int code;
    float percent;  // chance per frame of a change
};
constexpr Weighted kKeys[] = {
    {SDL_SCANCODE_LEFT, 6}, {SDL_SCANCODE_RIGHT, 6},     {SDL_SCANCODE_A, 3},
    {SDL_SCANCODE_D, 3},    {SDL_SCANCODE_SPACE, 8},     {SDL_SCANCODE_W, 2},
    {SDL_SCANCODE_UP, 2},   {SDL_SCANCODE_J, 4},         {SDL_SCANCODE_K, 2},
    {SDL_SCANCODE_L, 1},    {SDL_SCANCODE_I, 2},         {SDL_SCANCODE_LSHIFT, 1},
    {SDL_SCANCODE_DOWN, 1}, {SDL_SCANCODE_RETURN, 0.3f}, {SDL_SCANCODE_ESCAPE, 0.05f},
};
constexpr Weighted kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, 4},          {SDL_CONTROLLER_BUTTON_B, 1},
    {SDL_CONTROLLER_BUTTON_X, 3},          {SDL_CONTROLLER_BUTTON_Y, 0.5f},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 3},  {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 3},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, 0.5f}, {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0.5f},
    {SDL_CONTROLLER_BUTTON_START, 0.05f},
};
constexpr int kFingers = 3;

// Random input that keeps what it holds: each frame every key and button may
// flip, the stick may swing, fingers land, slide and lift, the mouse clicks.
class RandomPlayer {
public:
    RandomPlayer(uint64_t seed, int width, int height) : random_(seed), width_(width), height_(height) {}

    void Fill(ember::InputFrame& f) {
        if (!padAdded_) {
            f.Add(InputEventType::PadAdded, 0, emberstep_app::ScenarioRunner::kVirtualPadId);
            padAdded_ = true;
        }
        for (size_t i = 0; i < std::size(kKeys); ++i) {
            if (!random_.Chance(kKeys[i].percent)) continue;
            keysHeld_[i] = !keysHeld_[i];
            f.Add(keysHeld_[i] ? InputEventType::KeyDown : InputEventType::KeyUp, kKeys[i].code);
        }
        for (size_t i = 0; i < std::size(kButtons); ++i) {
            if (!random_.Chance(kButtons[i].percent)) continue;
            buttonsHeld_[i] = !buttonsHeld_[i];
            f.Add(buttonsHeld_[i] ? InputEventType::PadButtonDown : InputEventType::PadButtonUp,
                  kButtons[i].code, emberstep_app::ScenarioRunner::kVirtualPadId);
        }
        if (random_.Chance(3)) {
            const float value = random_.Range(-1.0f, 1.0f);
            f.Add(InputEventType::PadAxis, SDL_CONTROLLER_AXIS_LEFTX,
                  emberstep_app::ScenarioRunner::kVirtualPadId, 0, 0, value);
        }
        for (int i = 0; i < kFingers; ++i) {
            if (!random_.Chance(fingerDown_[i] ? 6 : 2)) continue;
            const float x = random_.Range(0.0f, float(width_));
            const float y = random_.Range(0.0f, float(height_));
            const bool move = fingerDown_[i] && random_.Chance(50);
            if (move) {
                f.Add(InputEventType::TouchMove, 0, i, x, y);
                continue;
            }
            fingerDown_[i] = !fingerDown_[i];
            f.Add(fingerDown_[i] ? InputEventType::TouchDown : InputEventType::TouchUp, 0, i, x, y);
        }
        if (random_.Chance(1)) {
            const float x = random_.Range(0.0f, float(width_));
            const float y = random_.Range(0.0f, float(height_));
            mouseDown_ = !mouseDown_;
            f.Add(InputEventType::MouseMove, 0, 0, x, y);
            f.Add(mouseDown_ ? InputEventType::MouseDown : InputEventType::MouseUp, 1, 0, x, y);
        }
    }

private:
    ember::Random random_;
    int width_, height_;
    bool padAdded_ = false;
    bool keysHeld_[std::size(kKeys)] = {};
    bool buttonsHeld_[std::size(kButtons)] = {};
    bool fingerDown_[kFingers] = {};
    bool mouseDown_ = false;
};

bool ParseArgs(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--lost-hero-is-no-finding") {
            o.lostHeroIsFinding = false;
            continue;
        }
        if (i + 1 >= argc) {
            error = std::string(arg) + " needs a value (see the top of tools/soak.cpp)";
            return false;
        }
        std::string_view value = argv[++i];
        auto number = [&](auto& out) {
            auto r = std::from_chars(value.data(), value.data() + value.size(), out);
            return r.ec == std::errc() && r.ptr == value.data() + value.size();
        };
        if (arg == "--seconds") {
            if (!number(o.seconds) || !(o.seconds > 0) || o.seconds > kMaxSecondsPerStage) {
                error = "--seconds: expected game seconds per stage between 0 and " +
                        std::to_string(long(kMaxSecondsPerStage)) + ", got '" + std::string(value) + "'";
                return false;
            }
        } else if (arg == "--seed") {
            if (!number(o.seed)) {
                error = "--seed: expected a whole number, got '" + std::string(value) + "'";
                return false;
            }
        } else if (arg == "--stage") {
            o.stages.emplace_back(value);
        } else {
            error = "unknown option '" + std::string(arg) + "'";
            return false;
        }
    }
    return true;
}

// Every climbing stage the story list offers, as the command line names them.
std::vector<std::string> StoryClimbingStages() {
    emberstep::StageCatalog catalog;
    catalog.LoadDirectory(emberstep::StageCatalog::DefaultDirectory());
    std::vector<std::string> names;
    for (const emberstep::ChapterData& c : catalog.chapters) {
        for (const emberstep::StageData& s : c.stages) {
            // Story stages are numbered across chapters, as the command line names them.
            if (s.StageType == emberstep::StageData::Type::Story)
                names.push_back("story:" + std::to_string(s.Level));
        }
    }
    return names;
}

struct StageResult {
    long frames = 0;
    int runs = 0;
    int lost = 0;
    int findings = 0;
};

// The hero counts as lost once he is wholly below the dead end's body: touching
// it must have caught him long before.
bool LostBelowTheDeadEnd(const emberstep::GameManager& gm, float& heroY, float& bottom) {
    if (!gm.playerObject || !gm.deadEnd || !gm.playerObject->activeInHierarchy() ||
        !gm.deadEnd->activeInHierarchy())
        return false;
    const auto* body = gm.deadEnd->GetComponent<ember::BoxCollider2D>();
    if (!body) return false;
    heroY = gm.playerObject->transform()->position().y;
    bottom = gm.deadEnd->transform()->position().y + body->offset().y - body->size().y * 0.5f;
    return heroY < bottom;
}

StageResult SoakStage(const std::string& stage, const Options& o, uint64_t& seed) {
    StageResult result;
    emberstep_app::AppOptions appOptions;
    appOptions.headless = true;
    long framesLeft = long(o.seconds / double(ember::kHeadlessFrameTime));
    while (framesLeft > 0) {
        appOptions.seed = seed;
        appOptions.seedGiven = true;
        emberstep_app::Application app(appOptions);
        std::string error;
        if (!app.Init(error)) {
            std::fprintf(stderr, "soak: %s: the game did not start: %s\n", stage.c_str(), error.c_str());
            ++result.findings;
            return result;
        }
        app.scene().random.Seed(seed);
        app.scene().LoadSceneNow(0);
        if (!emberstep::StartStageFromCommandLine(app.scene(), stage, error)) {
            std::fprintf(stderr, "soak: %s: %s\n", stage.c_str(), error.c_str());
            ++result.findings;
            return result;
        }
        std::printf("soak: %s seed %llu\n", stage.c_str(), static_cast<unsigned long long>(seed));
        std::fflush(stdout);
        ++result.runs;
        RandomPlayer player(seed, app.renderer().device().width(), app.renderer().device().height());
        ember::InputFrame frame;
        bool started = false;
        while (framesLeft > 0 && !app.quitRequested()) {
            frame.Clear();
            player.Fill(frame);
            app.RunFrame(frame);
            --framesLeft;
            ++result.frames;
            const emberstep::GameManager* gm = emberstep::GameManager::instance;
            if (!gm) break;
            started |= gm->CurrentGameMode != emberstep::GameMode::Ready;
            // A run that ended (cleared, lost, left) starts again with the next seed.
            if (started && gm->CurrentGameMode == emberstep::GameMode::Ready) break;
            float heroY = 0, bottom = 0;
            if (LostBelowTheDeadEnd(*gm, heroY, bottom)) {
                std::fprintf(
                    o.lostHeroIsFinding ? stderr : stdout,
                    "soak: %s seed %llu frame %ld: the hero is lost below the dead end (hero y %.2f, "
                    "dead end bottom %.2f)\n",
                    stage.c_str(), static_cast<unsigned long long>(seed), app.scene().time.frameCount, heroY,
                    bottom);
                ++result.lost;
                if (o.lostHeroIsFinding) ++result.findings;
                break;
            }
        }
        ++seed;
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!ParseArgs(argc, argv, o, error)) {
        std::fprintf(stderr, "soak: %s\n", error.c_str());
        return 2;
    }
    ember::Log::SetQuiet(true);
    if (o.stages.empty()) o.stages = StoryClimbingStages();
    if (o.stages.empty()) {
        std::fprintf(stderr, "soak: the story list has no climbing stage\n");
        return 2;
    }
    long frames = 0;
    int findings = 0, runs = 0, lost = 0;
    uint64_t seed = o.seed;
    for (const std::string& stage : o.stages) {
        const StageResult r = SoakStage(stage, o, seed);
        frames += r.frames;
        findings += r.findings;
        runs += r.runs;
        lost += r.lost;
        std::printf("soak: %s: %.1f game minutes in %d runs, %d heroes lost, %d findings\n", stage.c_str(),
                    double(r.frames) * double(ember::kHeadlessFrameTime) / 60.0, r.runs, r.lost, r.findings);
    }
    std::printf("soak: %zu stages, %.3f game hours, %d runs, %d heroes lost, %d findings\n", o.stages.size(),
                double(frames) * double(ember::kHeadlessFrameTime) / 3600.0, runs, lost, findings);
    return findings == 0 ? 0 : 1;
}
