#pragma once
// A climbing bot for the real game, run headless: each frame it reads the stage
// (blocks, the goal) and the hero (position, velocity, jumps left), decides what
// a player would hold, and writes that as scenario commands for one of three
// controls (keys, a controller's d-pad and A, the on-screen touch pads). The same
// commands drive the run it looks at, in the order the scenario runner feeds
// them, so the script it writes replays the climb it saw.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Scenario.h"
#include "app/ScenarioRunner.h"
#include "engine/core/Math.h"
#include "engine/input/InputFrame.h"

namespace climb {

enum class Controls { Keys, Pad, Touch };

const char* ControlsName(Controls c);
// The controls of a name ControlsName gives; false for any other name.
bool ControlsFromName(const std::string& name, Controls& out);

// Two minutes of play at the headless frame time; the bot climbs a stage of two
// batches in 40 to 50 seconds.
constexpr long kFrameLimit = 121 * 120;

// What the bot wants this frame.
struct Intent {
    int move = 0;       // -1 left, 0 stand, 1 right
    bool jump = false;  // a fresh jump press
};

// An axis-aligned box of the stage (a tilted block counts as its bounding box).
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The decisions; it only reads the scene.
class Climber {
public:
    static constexpr float kHalfWidth = 0.3f;  // the hero's body
    static constexpr float kFeet = 0.5f;       // feet below his position
    static constexpr float kHeight = 0.85f;    // feet to head
    static constexpr float kGravity = 9.81f * 1.2f;

    Intent Decide(emberstep_app::Application& app);
    // Last plan, for failure messages.
    std::string Describe() const;

private:
    struct Plan {
        bool valid = false;
        bool goal = false;
        bool bounce = false;  // made in the air, from a slope
        float support = 0;    // top the hero stood on when planning
        float top = 0;        // top to land on (the goal's height for the goal)
        float x = 0;          // where to stand on it
        float lane = 0;       // where to rise
    };
    bool MakePlan(float px, float feet, bool bounce);
    bool OnSlope(float x, float feet) const;
    bool Free(float x0, float y0, float x1, float y1) const;

    std::vector<Box> boxes_;
    Plan plan_;
    bool goalShown_ = false;
    ember::Vec2 goal_{};
    int lastJumpFrame_ = -100;
    int frame_ = 0;
    bool wasGrounded_ = false;
    bool hadAllJumps_ = true;
};

// Writes intents as scenario lines and runs each through the application's own
// ScenarioRunner (a command without a frame waits for the next one).
class ScriptDriver {
public:
    ScriptDriver(emberstep_app::Application& app, Controls controls);
    // One frame: the lines for this intent, then the frame they end in.
    void Frame(const Intent& intent);
    // Appends a line that runs no frame (a dump, a screenshot).
    void Note(const std::string& line);
    // The whole script, waits folded together and a line given on end as one repeat.
    std::string Script(const std::string& header) const;
    long frames() const { return frames_; }

private:
    void Run(const std::string& line);
    std::string PadLine(const char* verb, int id, const char* pad) const;

    emberstep_app::Application& app_;
    Controls controls_;
    std::vector<std::string> lines_;
    emberstep_app::Scenario script_;  // named in the runner's messages
    std::unique_ptr<emberstep_app::ScenarioRunner> runner_;
    long frames_ = 0;
    long startFrame_ = 0;
    int held_ = 0;  // direction held by the script
    bool jumpFinger_ = false;
};

struct ClimbResult {
    bool reached = false;  // the hero touched the goal, which started its clear sequence
    long frames = 0;
    std::string script;
    std::string finalDump;
    std::string why;  // when not reached
    float heroY = 0, goalY = 0;
    // Rows stood on, each a landing higher than the one before, and how many of
    // them took the second jump to reach.
    int rows = 0;
    int secondJumpRows = 0;
};

// Builds the game as the program does (headless, seed, stage from the command line)
// and climbs it within `maxFrames`.
ClimbResult Climb(const std::string& stage, uint64_t seed, Controls controls, long maxFrames);

// Runs a script through the real scenario runner on a fresh application and
// returns the dump of its last state.
bool RunScript(const std::string& stage, uint64_t seed, const std::string& script, std::string& dump,
               std::string& error);

}  // namespace climb
