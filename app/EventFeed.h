#pragma once
// Plays a script of input into a windowed game through SDL itself, as input from
// outside the game would come: keys, mouse buttons and fingers are pushed into
// SDL's event queue, and a controller is an SDL virtual joystick that SDL opens
// as a game controller. The game then reads all of it on its usual SDL path.
//
// The script is the scenario language (app/Scenario.h), stamped in frames of the
// fixed frame clock; `seed` and `move` are refused, being no input a player gives,
// and `quit` is the window being closed. The file is followed while the game runs:
// lines appended to it later are played when they arrive, so a harness can ask for
// a dump or a screenshot, or send more input, at any point of a run.
#include <cstdint>
#include <deque>
#include <string>

#include <SDL.h>

#include "app/Scenario.h"

namespace emberstep_app {

class Application;

class EventFeed {
public:
    // A feed longer than this is a mistake, not a journey.
    static constexpr std::size_t kMaxBytes = std::size_t(16) << 20;
    static constexpr std::size_t kMaxLineBytes = 4096;

    EventFeed(Application& app, std::string path);
    ~EventFeed();
    EventFeed(const EventFeed&) = delete;
    EventFeed& operator=(const EventFeed&) = delete;

    // Opens the file (a regular file only) and, when it already names a controller
    // button, plugs the virtual controller in so the game opens it before its first
    // press; false with a reason in `error`, and badInput() when the file is to blame.
    bool Open(std::string& error);
    bool badInput() const { return badInput_; }
    // Before a frame's input is read: pushes what the script holds for this frame.
    // False with "file:line: message" on a bad line or a failed command.
    bool BeforeFrame(std::string& error);
    // Lines read and not yet played (a harness waits for none before it looks).
    bool idle() const { return queue_.empty() && !busy_; }

private:
    bool ReadMore(std::string& error);
    bool Queue(std::string_view text, std::string& error);
    // Runs one repetition of the current command; true when it took this frame.
    bool Play(const ScenarioCommand& c, std::string& error);
    bool PadReady();
    bool PlugPad(std::string& error);
    void PushKey(int scancode, bool down);
    void PushMouse(float x, float y, int down);  // down: 1 press, 0 release, -1 only move
    void PushFinger(Uint32 type, int64_t id, float x, float y);
    void SetPadButton(int button, bool down);
    void Owe(const ScenarioCommand& release) { owed_.push_back(release); }

    Application& app_;
    std::string path_;
    std::FILE* file_ = nullptr;
    std::string partial_;  // a line still being written
    std::size_t bytes_ = 0;
    int lines_ = 0;
    std::deque<ScenarioCommand> queue_;
    ScenarioCommand current_;
    long repeatsLeft_ = 0;
    long framesLeft_ = 0;  // of a wait under way
    bool busy_ = false;    // current_ still has repetitions to play
    // Releases of a press, click or pad, given with the frame after it.
    std::deque<ScenarioCommand> owed_;
    SDL_Joystick* pad_ = nullptr;
    bool badInput_ = false;
};

}  // namespace emberstep_app
