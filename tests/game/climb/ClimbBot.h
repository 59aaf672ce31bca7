#pragma once
// A climbing bot for the real game, run headless: each frame it reads the stage
// (blocks, the goal) and the hero (position, velocity, jumps left), decides what
// a player would hold, and writes that as scenario commands for one of three
// controls (keys, a controller's d-pad and A, the on-screen touch pads). The same
// commands drive the run it looks at, in the order the scenario runner feeds
// them, so the script it writes replays the climb it saw.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/Scenario.h"
#include "app/ScenarioRunner.h"
#include "engine/core/Math.h"
#include "engine/input/InputFrame.h"
#include "tests/game/climb/RowCounter.h"

namespace emberstep {
class GameManager;
class Player;
}  // namespace emberstep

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
    int move = 0;          // -1 left, 0 stand, 1 right
    bool jump = false;     // a fresh jump press
    bool attack = false;   // a fresh sword press
    bool special = false;  // a fresh special-attack press
};

// An axis-aligned box of the stage.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A solid piece of the stage as the bot sees it: a rectangle, turned or not.
struct Solid {
    enum class Kind { Iron, Glass, Crate, Rock, Gear, Hazard };
    Kind kind = Kind::Iron;
    ember::Vec2 centre{};
    ember::Vec2 half{0.5f, 0.5f};
    float angle = 0;  // radians
    Box bounds;
    bool level = true;    // its top face is level: something to stand on
    bool spiked = false;  // teeth on its top face
    bool breakable = false;
    // A hazard (raised teeth, a firing laser) hurts instead of holding him up, and
    // only between these times, seconds from when the bot looked.
    float from = -1e9f, until = 1e9f;
};

// A chaser's laser about to burn (or burning): it burns along the chaser's aim from
// `from` to `until` seconds after the bot looked, while the chaser keeps following
// the hero to its post beside and above him.
struct Laser {
    float from = 0, until = 0;
    ember::Vec2 chaser{};  // where it is now
    float aim = 0;         // degrees: the beam runs along the turned -y axis
    float side = 1;        // +1: it keeps to his right
    float followX = 7.5f, followY = 5, limitX = 10, limitY = 10;
    float watch = 0.5f;     // how fast its aim turns after him, per second
    bool foreseen = false;  // not charging yet: its next charge on the chaser's beat
};

// How the hero's body moves: what the game gives him, read from the hero when
// the bot looks, so a change of his weight or gravity changes the bot's sums too.
struct Body {
    float gravity = 9.81f * 1.2f;  // downward acceleration
    float drag = 0;                // linear damping of his body
    float impulse = 9.5f;          // vertical velocity a jump sets
    float walk = 7.5f;             // walking speed
    float step = 0.02f;            // physics step
};

// A way to spend the moments before a laser burns: hold one direction, and jump at
// `jumpAt` seconds from now (-1: no jump).
struct Dodge {
    int move = 0;
    float jumpAt = -1;
    float margin = -1e9f;  // least room between the beam and his heart while it burns
    bool hurt = false;     // it walks, jumps or falls into something else that hurts
};

// The best dodge of `laser` for the hero at `pos` (his centre) moving at `vel`, with
// `jumps` left, among `solids` (which stop his walk and his fall); the room the
// path of `keepX`/`keepFeet` (one entry a physics step, empty for none) leaves is
// put in `keptMargin`.
Dodge BestDodge(const Laser& laser, const Body& body, const std::vector<Solid>& solids, ember::Vec2 pos,
                ember::Vec2 vel, bool grounded, int jumps, const std::vector<float>& keepX,
                const std::vector<float>& keepFeet, float& keptMargin);

// Something the sword can meet: an enemy or an enemy's shot, where it is, how fast
// it moves (from where it was at the last look), and the radius of its body.
struct Threat {
    ember::Vec2 pos{};
    ember::Vec2 vel{};
    float radius = 0.4f;
    bool enemy = false;  // an enemy's body, not a shot
};

// The sword's hit area as the hero carries it: a circle ahead of him, switched on
// a moment after the press and for a short while.
struct Blade {
    float ahead = 0.5f;  // its centre, ahead of his and a little up
    float up = 0.1f;
    float reach = 1.75f;  // its radius
    // Of the time the area is on, the part a threat is sure to be touched in: from a
    // physics step after the press to a little before the swing lets it go.
    float delay = 0.03f;
    float active = 0.09f;
    // A swing waits for a threat until it is this near his heart (seconds away), so
    // that one swing takes those close behind it too: the next comes only after
    // the cooldown.
    float late = 0.05f;
    // An enemy or a shot that moves slower than this is cut as soon as it is in
    // reach, unless a faster threat is due within `keep` seconds: sparks and aliens
    // die before they shoot again, and a parried shot flies back at its shooter.
    float slow = 4.0f;
    float keep = 0.6f;
};

// When `th` first touches the heart of the hero at `pos` moving at `vel`, within
// `horizon` seconds: 0 when it touches him now, a negative number when it does not.
float TimeToHeart(const Threat& th, ember::Vec2 pos, ember::Vec2 vel, float horizon);

// Which way a swing pressed now meets a threat that is about to touch his heart
// (within blade.late), or a slow enemy in reach, while the hit area is on:
// `facing` (the way he looks), -facing (he turns round first), or 0 when no swing
// is due. The hero is at `pos` moving at `vel`.
int SwingSide(const std::vector<Threat>& threats, const Blade& blade, ember::Vec2 pos, ember::Vec2 vel,
              int facing);

// Where a moving thing was when it last moved, and how fast it went: shots move in
// steps of their own, not every frame, so a look that finds one where it was keeps
// its speed.
struct Track {
    ember::Vec2 pos{};
    double when = 0;
    ember::Vec2 vel{};
};
using Tracks = std::map<const void*, Track>;

// The speed of `key`, seen at `at` at time `now`, its track carried from `last` into
// `next`; false for one not seen before, or one that jumped faster than `maxSpeed`
// (taken again from its pool).
bool Follow(const Tracks& last, Tracks& next, const void* key, ember::Vec2 at, double now, float maxSpeed,
            ember::Vec2& vel);

// The way away from the first threat faster than `fast` that would touch the hero
// within `within` seconds (0: none).
int StepAway(const std::vector<Threat>& threats, ember::Vec2 pos, ember::Vec2 vel, float within, float fast);

// The decisions; it only reads the scene.
class Climber {
public:
    static constexpr float kHalfWidth = 0.3f;  // the hero's body
    static constexpr float kFeet = 0.5f;       // feet below his position
    static constexpr float kHeight = 0.85f;    // feet to head

    Intent Decide(emberstep_app::Application& app);
    // Last plan, for failure messages.
    std::string Describe() const;
    // The threats of the last look within `within` of him: where, how fast, how big.
    std::string Threats(float within) const;

    // The part of the search a test can drive on a stage of its own: from the hero
    // standing (or in the air) at `x`, `feet`, with vertical speed `vy` and `jumps`
    // left, finds the best landing among `solids` and fills the plan. Returns
    // false when no landing higher than `feet` (or the goal) is in reach.
    struct Plan {
        bool valid = false;
        bool goal = false;
        bool slope = false;  // ends on a leaning block: a touch that gives the jumps back
        bool drop = false;   // walks off the end of his floor first, both jumps kept for the air
        int dropDir = 0;     // the way he walks off
        float score = 0;
        float startFeet = 0;
        float top = 0;       // top landed on
        float landX = 0;     // where
        float launchX = 0;   // where the first jump starts (the current x in the air)
        int firstJump = -1;  // physics step of each jump, -1 none; step 0 is the start
        int secondJump = -1;
        std::vector<float> path;  // x at each physics step after the start
        std::vector<float> feet;  // predicted feet height at each step
    };
    static bool Search(const std::vector<Solid>& solids, const std::vector<Laser>& lasers, const Body& body,
                       float x, float feet, float vy, bool grounded, int jumps, bool goalShown,
                       ember::Vec2 goal, float minGain, const std::vector<ember::Vec2>& avoid, Plan& out);

private:
    void Look(emberstep_app::Application& app);
    void AddSolid(Solid s);
    void AddDeadEnd(const emberstep::GameManager& gm, ember::Vec2 hero);
    void Replan(float x, float feet, float vy, bool grounded, int jumps, double now);
    bool NearBreakable(ember::Vec2 p, float reach, bool underFeetToo) const;

    std::vector<Solid> solids_;
    std::vector<ember::Vec2> hearts_;  // heart items he can take
    bool hurt_ = false;                // a heart short of his most
    std::vector<ember::Vec2> enemies_;
    std::vector<Threat> threats_;  // enemies and shots the sword can meet
    Tracks lastEnemies_;           // each enemy at the last look
    ember::Vec2 lastHero_{};       // where he was at the last decision
    std::vector<ember::Vec2> bullets_;
    Tracks lastShots_;  // each shot at the last look
    std::vector<Laser> lasers_;
    size_t lastLasers_ = 0;
    double chargeStart_ = -1e9;  // when the chaser's laser last began to charge
    std::vector<ember::Vec2> elites_;
    std::vector<ember::Vec2> visited_;  // landings made while no higher one was in reach
    Body body_;
    Plan plan_;
    bool goalShown_ = false;
    ember::Vec2 goal_{};
    double planTime_ = 0;    // game time of the plan's step 0 (its first jump, once made)
    bool launched_ = false;  // the plan's clock runs: its first jump is pressed, or it began in the air
    int pressed_ = 0;        // jumps of the plan pressed so far
    double nextLook_ = 0;    // next time to plan again while waiting
    int hopDir_ = 0;         // a blind hop out of a pocket the search cannot see out of
    double hopUntil_ = 0;
    double lastAttack_ = -10;
    double lastSpecial_ = -10;
    double bestTime_ = 0;     // when his best height last rose
    double lastMark_ = -100;  // when he last marked a place as tried
    float best_ = -1e9f;
    int lastJumpFrame_ = -100;
    int frame_ = 0;
    bool wasGrounded_ = false;
    int lastJumps_ = 2;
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
    std::string PadLine(const char* verb, int id, const char* pad);

    emberstep_app::Application& app_;
    Controls controls_;
    std::vector<std::string> lines_;
    emberstep_app::Scenario script_;  // named in the runner's messages
    std::unique_ptr<emberstep_app::ScenarioRunner> runner_;
    long frames_ = 0;
    long startFrame_ = 0;
    int held_ = 0;  // direction held by the script
    bool jumpFinger_ = false;
    std::map<int, ember::Vec2> fingers_;  // where each finger on a pad was put
    bool attackHeld_ = false;             // the sword (or special) button is down since the last frame
    bool specialHeld_ = false;
};

struct ClimbResult {
    bool reached = false;  // the hero touched the goal, which started its clear sequence
    long frames = 0;
    std::string script;
    std::string finalDump;
    std::string why;  // when not reached
    float heroY = 0, goalY = 0;
    // Rows climbed (RowCounter), and how many of them took the second jump.
    int rows = 0;
    int secondJumpRows = 0;
};

// The hero's state as the row counter reads it.
HeroSample SampleHero(const emberstep::Player& hero);

// Builds the game as the program does (headless, seed, stage from the command line)
// and climbs it within `maxFrames`.
ClimbResult Climb(const std::string& stage, uint64_t seed, Controls controls, long maxFrames);

// Runs a script through the real scenario runner on a fresh application and
// returns the dump of its last state.
bool RunScript(const std::string& stage, uint64_t seed, const std::string& script, std::string& dump,
               std::string& error);

}  // namespace climb
