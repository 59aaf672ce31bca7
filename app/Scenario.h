#pragma once
// Scenario scripts: one command a line, parsed whole before any frame runs.
//
//   wait N | wait 1.5s          frames, or seconds of frames at the frame time
//   key down|up NAME            NAME as SDL names keys ("Space", "Left Shift")
//   press NAME                  key down, one frame, key up
//   touch down|move|up ID X Y   window pixels
//   touch down|move|up ID NAME  at the centre of the shown button or pad NAME
//   mouse down|up X Y           primary button; also moves the mouse
//   click NAME                  press and release the shown UI button or pad of that name
//   pad BUTTON                  press and release a controller button ("a", "start")
//   pad down|up BUTTON          hold or release a controller button
//   seed N | dump | screenshot PATH | move NAME X Y | quit
//   repeat N COMMAND            the command N times, as N lines of it would
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace emberstep_app {

struct ScenarioCommand {
    enum class Kind {
        Wait,
        KeyDown,
        KeyUp,
        Press,
        TouchDown,
        TouchMove,
        TouchUp,
        MouseDown,
        MouseUp,
        Click,
        Pad,
        PadDown,
        PadUp,
        Seed,
        Dump,
        Screenshot,
        Move,
        Quit,
    };
    Kind kind = Kind::Wait;
    int line = 0;
    long repeat = 1;      // times the command runs ("repeat N COMMAND")
    long frames = 0;      // Wait in frames
    double seconds = -1;  // Wait in seconds (>= 0 when given so)
    int code = 0;         // scancode or controller button
    int64_t id = 0;       // finger
    float x = 0, y = 0;
    uint64_t seed = 0;
    std::string text;  // object name or path; for a touch, the button or pad it lands on
};

struct Scenario {
    std::string file;  // as named in messages
    std::vector<ScenarioCommand> commands;
    // "file:line: message", the form every scenario error takes.
    std::string Where(int line, std::string_view message) const;
};

// Parses the whole script; on the first bad line returns false with "file:line: message".
bool ParseScenario(std::string_view text, std::string_view fileName, Scenario& out, std::string& error);
// The path "-" reads the script from standard input (a pipe, or a redirected file).
inline constexpr const char* kStandardInput = "-";
bool LoadScenarioFile(const std::string& path, Scenario& out, std::string& error);

// Frames a wait lasts at the given frame time (a wait in seconds rounds to the nearest frame).
long WaitFrames(const ScenarioCommand& c, float frameTime);

}  // namespace emberstep_app
