#include "tests/game/climb/ClimbBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/ScenarioRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/EventSystem.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "game/world/Block.h"

namespace climb {

using emberstep::GameManager;
using emberstep_app::Application;
using emberstep_app::ScenarioCommand;

namespace {

// Presses closer than this are merged by the input layer's held masks (a touch
// that ends is still read for one frame), so the bot never presses faster.
constexpr int kMinJumpGap = 4;
// Room kept beside the hero's body when he rises past a block: the walk stops
// within one physics step of its mark.
constexpr float kLaneMargin = 0.2f;
// Highest top two jumps reach from a standing start, with some room.
constexpr float kReach = 7.55f;
constexpr float kArrive = 0.1f;

float Sign(float v) {
    return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}

}  // namespace

const char* ControlsName(Controls c) {
    switch (c) {
        case Controls::Keys:
            return "keys";
        case Controls::Pad:
            return "pad";
        case Controls::Touch:
            return "touch";
    }
    return "?";
}

bool ControlsFromName(const std::string& name, Controls& out) {
    for (Controls c : {Controls::Keys, Controls::Pad, Controls::Touch})
        if (name == ControlsName(c)) {
            out = c;
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- decisions

bool Climber::Free(float x0, float y0, float x1, float y1) const {
    for (const Box& b : boxes_)
        if (b.x0 < x1 && b.x1 > x0 && b.y0 < y1 && b.y1 > y0) return false;
    return true;
}

bool Climber::OnSlope(float x, float feet) const {
    bool slope = false;
    for (const Box& b : boxes_) {
        if (!(b.x0 < x + 0.4f && b.x1 > x - 0.4f && b.y0 < feet + 0.2f && b.y1 > feet - 0.3f)) continue;
        if (b.x1 - b.x0 <= 1.05f) return false;  // a flat block under him: a plain landing
        slope = true;
    }
    return slope;
}

bool Climber::MakePlan(float px, float feet, bool bounce) {
    plan_ = {};
    struct Spot {
        float top, x;
    };
    std::vector<Spot> spots;
    for (const Box& b : boxes_) {
        // A tilted block gives no footing (the hero has no friction, he slides off),
        // but touching it with his feet gives both jumps back: its top corner is a
        // place to jump again from, not to stand on.
        const float top = b.y1;
        if (top < feet + 0.3f || top > feet + kReach) continue;
        if (goalShown_ && top > goal_.y) continue;
        const float cx = (b.x0 + b.x1) * 0.5f;
        if (!Free(cx - kHalfWidth - 0.05f, top + 0.02f, cx + kHalfWidth + 0.05f, top + kHeight + 0.15f))
            continue;
        spots.push_back({top, cx});
    }
    std::sort(spots.begin(), spots.end(), [px](const Spot& a, const Spot& b) {
        if (std::fabs(a.top - b.top) > 0.05f) return a.top < b.top;
        return std::fabs(a.x - px) < std::fabs(b.x - px);
    });
    // The goal hangs above the last row: rise through it from below.
    if (goalShown_ && goal_.y - kFeet > feet && goal_.y - kFeet < feet + kReach &&
        (spots.empty() || spots.front().top > goal_.y - 1.5f))
        spots.insert(spots.begin(), Spot{goal_.y - kFeet, goal_.x});

    const float w = kHalfWidth + kLaneMargin;
    for (const Spot& s : spots) {
        const bool goal = goalShown_ && s.top == goal_.y - kFeet && s.x == goal_.x;
        const float headTop = s.top + kHeight + 0.1f;
        float best = 1e9f, bestX = 0;
        for (int i = 0; i <= 120; ++i) {
            const float d = float((i + 1) / 2) * 0.05f * ((i % 2) ? -1.0f : 1.0f);
            const float x = s.x + d;
            if (!Free(x - w, feet + 0.05f, x + w, headTop)) continue;
            if (!goal && !Free(std::min(x, s.x) - w, s.top + 0.03f, std::max(x, s.x) + w, headTop)) continue;
            if (bounce ? std::fabs(x - px) > 1.0f
                       : !Free(std::min(px, x) - kHalfWidth, feet + 0.05f, std::max(px, x) + kHalfWidth,
                               feet + kHeight))
                continue;
            const float score = std::fabs(x - px) + 0.5f * std::fabs(d);
            if (score < best) {
                best = score;
                bestX = x;
            }
        }
        if (best < 1e9f) {
            plan_ = {true, goal, bounce, feet, s.top, s.x, bestX};
            return true;
        }
    }
    return false;
}

Intent Climber::Decide(Application& app) {
    ++frame_;
    Intent out;
    GameManager* gm = GameManager::instance;
    if (!gm || !gm->allowInput || !gm->player || !gm->player->rb) return out;
    const emberstep::Player& hero = *gm->player;

    boxes_.clear();
    // Every block in play: pooled blocks come back under new rows, so the scene is
    // asked rather than the list of hand-outs.
    for (ember::GameObject* g : app.scene().objects()) {
        if (!g->activeInHierarchy() || !g->GetComponent<emberstep::Block>()) continue;
        const ember::Vec3 c = g->transform()->position();
        const float r = g->transform()->rotation() * 3.14159265f / 180.0f;
        const float h = 0.5f * (std::fabs(std::cos(r)) + std::fabs(std::sin(r)));
        boxes_.push_back({c.x - h, c.y - h, c.x + h, c.y + h});
    }
    goalShown_ = gm->clearSoul && gm->clearSoul->activeInHierarchy();
    if (goalShown_) goal_ = gm->clearSoul->transform()->position().xy();

    const ember::Vec2 p = hero.transform()->position().xy();
    const ember::Vec2 v = hero.rb->velocity();
    const float feet = p.y - kFeet;
    // Standing: something under the feet, no vertical speed, and both jumps back
    // (a landing gives them back; an apex right above a block does not).
    const bool grounded =
        hero.isDownBlocked && std::fabs(v.y) < 1.0f && hero.jumpAvaliable && hero.secondJumpAvaliable;

    const bool allJumps = hero.jumpAvaliable && hero.secondJumpAvaliable;
    if (grounded && (!plan_.valid || std::fabs(plan_.support - feet) > 0.2f || !wasGrounded_ ||
                     (plan_.goal != goalShown_)))
        MakePlan(p.x, feet, false);
    else if (!grounded && allJumps && !hadAllJumps_ && OnSlope(p.x, feet))
        MakePlan(p.x, feet, true);  // touching a slope gave the jumps back
    wasGrounded_ = grounded;
    hadAllJumps_ = allJumps;
    if (!plan_.valid) return out;

    const bool canJump = frame_ - lastJumpFrame_ >= kMinJumpGap;
    auto toward = [&](float x) { return std::fabs(x - p.x) > kArrive ? int(Sign(x - p.x)) : 0; };

    if (grounded && feet < plan_.top - 0.2f) {
        out.move = toward(plan_.lane);
        if (out.move == 0 && canJump) out.jump = true;
    } else if (!grounded) {
        const bool cleared = feet > plan_.top - 0.05f;
        out.move = toward(cleared ? plan_.x : plan_.lane);
        const float up = std::max(v.y, 0.0f);
        const float apex = feet + up * up / (2 * kGravity);
        const bool jumpsLeft = hero.jumpAvaliable || hero.secondJumpAvaliable;
        // Walked off an edge on the way to the lane: the first jump is still there.
        if (hero.jumpAvaliable && !hero.isDownBlocked && v.y <= 0 && feet < plan_.support - 0.05f && canJump)
            out.jump = true;
        // Off a slope at once, before it slides him away.
        if (plan_.bounce && hero.jumpAvaliable && feet < plan_.top && canJump) out.jump = true;
        if (!cleared && jumpsLeft && apex < plan_.top + 0.3f && v.y < 0.3f && canJump) out.jump = true;
        if (cleared && out.jump && !hero.jumpAvaliable) out.jump = false;
    }
    if (out.jump) lastJumpFrame_ = frame_;
    return out;
}

std::string Climber::Describe() const {
    char buf[200];
    std::snprintf(buf, sizeof buf, "plan %s%s%s support %.2f top %.2f x %.2f lane %.2f",
                  plan_.valid ? "" : "(none) ", plan_.bounce ? "bounce " : "", plan_.goal ? "goal" : "row",
                  plan_.support, plan_.top, plan_.x, plan_.lane);
    return buf;
}

// ---------------------------------------------------------------- the script

ScriptDriver::ScriptDriver(Application& app, Controls controls) : app_(app), controls_(controls) {
    script_.file = "climb";
    runner_ = std::make_unique<emberstep_app::ScenarioRunner>(app_, script_);
    startFrame_ = app_.scene().time.frameCount;
}

std::string ScriptDriver::PadLine(const char* verb, int id, const char* pad) const {
    return std::string("touch ") + verb + " " + std::to_string(id) + " " + pad;
}

void ScriptDriver::Run(const std::string& line) {
    emberstep_app::Scenario s;
    std::string error;
    if (!emberstep_app::ParseScenario(line, "climb", s, error) || s.commands.size() != 1) {
        lines_.push_back("# bad line: " + line + " (" + error + ")");
        return;
    }
    lines_.push_back(line);
    if (runner_->RunCommand(s.commands[0], error) != 0) lines_.push_back("# failed: " + error);
    frames_ = app_.scene().time.frameCount - startFrame_;
}

void ScriptDriver::Frame(const Intent& intent) {
    static const char* kKey[3] = {"Left", "", "Right"};
    switch (controls_) {
        case Controls::Keys:
            if (intent.move != held_) {
                if (held_ != 0) Run(std::string("key up ") + kKey[held_ + 1]);
                if (intent.move != 0) Run(std::string("key down ") + kKey[intent.move + 1]);
                held_ = intent.move;
            }
            Run(intent.jump ? "press Space" : "wait 1");
            break;
        case Controls::Pad:
            // A pad command holds its button for one frame; one given every frame
            // keeps it down. A jump frame lets the d-pad go for that frame.
            if (intent.jump)
                Run("pad a");
            else if (intent.move != 0)
                Run(intent.move < 0 ? "pad dpleft" : "pad dpright");
            else
                Run("wait 1");
            break;
        case Controls::Touch: {
            // The pads are laid out once the run has shown them, and show from the
            // first touch on: a tap on empty screen above them brings them up.
            if (frames_ == 0) {
                Run("touch down 9 700 40");
                Run("wait 1");
                Run("touch up 9 700 40");
                Run("wait 1");
                return;
            }
            if (intent.move != held_) {
                const char* to = intent.move < 0 ? "Left" : "Right";
                if (intent.move == 0)
                    Run(PadLine("up", 1, held_ < 0 ? "Left" : "Right"));
                else if (held_ == 0)
                    Run(PadLine("down", 1, to));
                else
                    Run(PadLine("move", 1, to));
                held_ = intent.move;
            }
            if (jumpFinger_) {
                Run(PadLine("up", 2, "Jump"));
                jumpFinger_ = false;
            }
            if (intent.jump) {
                Run(PadLine("down", 2, "Jump"));
                jumpFinger_ = true;
            }
            Run("wait 1");
            break;
        }
    }
}

void ScriptDriver::Note(const std::string& line) {
    lines_.push_back(line);
}

std::string ScriptDriver::Script(const std::string& header) const {
    // Frames of waiting become one wait, and a line given on end one repeat.
    std::string out = header;
    long waits = 0;
    auto flush = [&] {
        if (waits > 0) out += "wait " + std::to_string(waits) + "\n";
        waits = 0;
    };
    for (std::size_t i = 0; i < lines_.size();) {
        const std::string& l = lines_[i];
        if (l == "wait 1") {
            ++waits;
            ++i;
            continue;
        }
        flush();
        std::size_t n = 1;
        while (i + n < lines_.size() && lines_[i + n] == l) ++n;
        out += (n > 1 ? "repeat " + std::to_string(n) + " " : std::string()) + l + "\n";
        i += n;
    }
    flush();
    return out;
}

// ---------------------------------------------------------------- runs

namespace {

bool StartGame(Application& app, const std::string& stage, uint64_t seed, std::string& error) {
    if (!app.Init(error)) return false;
    // As the program starts a stage named on its command line.
    app.scene().random.Seed(seed);
    app.scene().LoadSceneNow(0);
    return emberstep::StartStageFromCommandLine(app.scene(), stage, error);
}

emberstep_app::AppOptions Options(const std::string& stage, uint64_t seed) {
    emberstep_app::AppOptions o;
    o.headless = true;
    o.seed = seed;
    o.seedGiven = true;
    o.stage = stage;
    return o;
}

}  // namespace

ClimbResult Climb(const std::string& stage, uint64_t seed, Controls controls, long maxFrames) {
    ClimbResult r;
    ember::Log::SetQuiet(true);
    Application app(Options(stage, seed));
    if (!StartGame(app, stage, seed, r.why)) return r;
    GameManager* gm = GameManager::instance;
    Climber bot;
    ScriptDriver driver(app, controls);
    bool goalSeen = false;
    float landedFeet = -1e9f;
    bool secondUsed = false;
    // EMBERSTEP_CLIMB_TRACE prints every frame's state and decision, to see where a climb goes wrong.
    const bool trace = std::getenv("EMBERSTEP_CLIMB_TRACE") != nullptr;
    while (driver.frames() < maxFrames) {
        const Intent in = bot.Decide(app);
        driver.Frame(in);
        const ember::Vec2 p = gm->playerObject->transform()->position().xy();
        {
            const emberstep::Player& hero = *gm->player;
            if (!hero.secondJumpAvaliable) secondUsed = true;
            const float feet = p.y - Climber::kFeet;
            if (hero.isDownBlocked && std::fabs(hero.rb->velocity().y) < 1.0f && hero.jumpAvaliable &&
                hero.secondJumpAvaliable) {
                // The first landing is the floor he starts on; a slide or a step down is no new row.
                if (landedFeet > -1e8f && feet > landedFeet + 0.5f) {
                    ++r.rows;
                    r.secondJumpRows += secondUsed;
                }
                if (landedFeet < -1e8f || feet > landedFeet + 0.5f) landedFeet = feet;
                secondUsed = false;
            }
        }
        if (trace) {
            const ember::Vec2 v = gm->player->rb->velocity();
            std::fprintf(stderr, "%ld p %.2f %.2f v %.2f %.2f j %d%d down %d move %d jump %d | %s\n",
                         driver.frames(), p.x, p.y, v.x, v.y, gm->player->jumpAvaliable,
                         gm->player->secondJumpAvaliable, gm->player->isDownBlocked, in.move, in.jump,
                         bot.Describe().c_str());
        }
        if (gm->clearSoul->activeInHierarchy()) {
            goalSeen = true;
            r.goalY = gm->clearSoul->transform()->position().y;
        } else if (goalSeen) {
            // Only his touch takes a shown goal away: its clear sequence has begun.
            r.reached = true;
            break;
        }
        if (!gm->playerObject->activeInHierarchy()) {
            r.why = "the hero is gone";
            break;
        }
    }
    driver.Note("dump");
    r.frames = driver.frames();
    r.heroY = gm->playerObject->transform()->position().y;
    if (!r.reached && r.why.empty()) {
        char buf[160];
        std::snprintf(buf, sizeof buf,
                      "not at the goal after %ld frames: hero at (%.2f, %.2f), goal %s at y %.2f; ", r.frames,
                      gm->playerObject->transform()->position().x, r.heroY,
                      gm->clearSoul->activeInHierarchy() ? "shown" : "hidden",
                      gm->clearSoul->transform()->position().y);
        r.why = buf + bot.Describe();
    }
    r.finalDump = app.DumpLine();
    r.script = driver.Script("# args: --stage " + stage + " --seed " + std::to_string(seed) + "\n");
    return r;
}

bool RunScript(const std::string& stage, uint64_t seed, const std::string& script, std::string& dump,
               std::string& error) {
    ember::Log::SetQuiet(true);
    // Dumps would print; the state is read once the script is over.
    std::string quiet;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);)
        if (line != "dump") quiet += line + "\n";
    emberstep_app::Scenario s;
    if (!emberstep_app::ParseScenario(quiet, "climb.scn", s, error)) return false;
    Application app(Options(stage, seed));
    if (!StartGame(app, stage, seed, error)) return false;
    emberstep_app::ScenarioRunner runner(app, s);
    if (runner.Run(error) != 0) return false;
    dump = app.DumpLine();
    return true;
}

}  // namespace climb
