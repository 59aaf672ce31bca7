/*
 * Plays a parsed scenario by gathering input in pending_ and handing it to the application one
 * frame at a time. Most commands only add to pending_ or act at once, so commands with no frame
 * between them share the next frame; waits, presses, clicks and controller presses are what run
 * frames. A press leaves its release in pending_, to go out with whatever frame comes next. A
 * failed command ends the run with a nonzero status and a message naming its line.
 */
#include "app/ScenarioRunner.h"

#include <cstdio>

#include "app/Application.h"

namespace emberstep_app {

using Kind = ScenarioCommand::Kind;
using ember::InputEventType;

void ScenarioRunner::Step() {
    app_.RunFrame(pending_);
    // Without this the same input would be delivered again on the following frame.
    pending_.Clear();
}

int ScenarioRunner::Run(std::string& error) {
    pending_.events.reserve(64);
    for (const ScenarioCommand& c : scenario_.commands) {
        if (app_.quitRequested()) break;
        // Any nonzero status is passed straight up, and the commands after it do not run.
        if (int status = RunCommand(c, error)) return status;
        // Returns before the last step below, so input still pending at a scripted quit gets no
        // frame.
        if (c.kind == Kind::Quit) return 0;
    }
    // A release still waiting (after press, click or pad) gets its frame, so the
    // script never ends with a button held by accident.
    if (!pending_.events.empty() && !app_.quitRequested()) Step();
    return 0;
}

// Gives 0 on success or on a quit, and 2 with `error` filled in when a name, a screenshot or a
// teleport fails.
int ScenarioRunner::RunCommand(const ScenarioCommand& c, std::string& error) {
    for (long r = 0; r < c.repeat; ++r) {
        // A repeat stops where the whole script would: at a quit.
        if (r > 0 && app_.quitRequested()) break;
        switch (c.kind) {
            case Kind::Wait: {
                long n = WaitFrames(c, app_.frameTime());
                // The first of these frames carries all the input gathered so far; the rest run
                // with none. A wait of 0 runs no frame and leaves that input pending.
                for (long i = 0; i < n && !app_.quitRequested(); ++i) Step();
                break;
            }
            case Kind::KeyDown:
                pending_.Add(InputEventType::KeyDown, c.code);
                break;
            case Kind::KeyUp:
                pending_.Add(InputEventType::KeyUp, c.code);
                break;
            case Kind::Press:
                pending_.Add(InputEventType::KeyDown, c.code);
                Step();
                // Not stepped here, so "repeat 3 press Space" takes three frames: the second and
                // third each hold a release followed by the next press, and the last release stays
                // pending.
                pending_.Add(InputEventType::KeyUp, c.code);
                break;
            case Kind::TouchDown:
            case Kind::TouchMove:
            case Kind::TouchUp: {
                ember::Vec2 at{c.x, c.y};
                std::string why;
                // A named target is looked up at this moment, so it must be present after the
                // frames run so far; its point replaces the scripted coordinates.
                if (!c.text.empty() && !app_.FindClickPoint(c.text, at, why)) {
                    error = scenario_.Where(c.line, why);
                    return 2;
                }
                const InputEventType type = c.kind == Kind::TouchDown   ? InputEventType::TouchDown
                                            : c.kind == Kind::TouchMove ? InputEventType::TouchMove
                                                                        : InputEventType::TouchUp;
                pending_.Add(type, 0, c.id, at.x, at.y);
                break;
            }
            case Kind::MouseDown:
                // The move goes first so that the pointer is already at the point when the button
                // event is handled.
                pending_.Add(InputEventType::MouseMove, 0, 0, c.x, c.y);
                pending_.Add(InputEventType::MouseDown, 1, 0, c.x, c.y);
                break;
            case Kind::MouseUp:
                pending_.Add(InputEventType::MouseMove, 0, 0, c.x, c.y);
                pending_.Add(InputEventType::MouseUp, 1, 0, c.x, c.y);
                break;
            case Kind::Click: {
                std::string why;
                if (!ClickButton(c, why)) {
                    error = scenario_.Where(c.line, why);
                    return 2;
                }
                break;
            }
            case Kind::Pad:
            case Kind::PadDown:
            case Kind::PadUp:
                // The virtual controller is announced once per runner, ahead of its first button
                // event in the same frame.
                if (!padPlugged_) {
                    pending_.Add(InputEventType::PadAdded, 0, kVirtualPadId);
                    padPlugged_ = true;
                }
                if (c.kind == Kind::PadUp) {
                    pending_.Add(InputEventType::PadButtonUp, c.code, kVirtualPadId);
                    break;
                }
                pending_.Add(InputEventType::PadButtonDown, c.code, kVirtualPadId);
                // A held button adds no release; the script must give its own "pad up".
                if (c.kind == Kind::PadDown) break;
                Step();
                pending_.Add(InputEventType::PadButtonUp, c.code, kVirtualPadId);
                break;
            case Kind::Seed:
                // Takes effect now and travels with the next frame, so a replay reseeds at the same point.
                app_.scene().random.Seed(c.seed);
                // Marks the frame as carrying a seed. A second seed before the next frame
                // overwrites the first.
                pending_.reseed = true;
                pending_.seed = c.seed;
                break;
            case Kind::Dump: {
                std::string line = app_.DumpLine();
                // A handler gets the line without a line end and replaces the output to stdout.
                if (onDump) {
                    onDump(line);
                    break;
                }
                std::fwrite(line.data(), 1, line.size(), stdout);
                std::fputc('\n', stdout);
                // Flushed at once so that a program reading through a pipe sees the dump while the
                // run goes on.
                std::fflush(stdout);
                break;
            }
            case Kind::Screenshot: {
                std::string why;
                if (!app_.Screenshot(c.text, why)) {
                    error = scenario_.Where(c.line, why);
                    return 2;
                }
                break;
            }
            case Kind::Move:
                // The object moves now, so a dump right after this shows the new place; the
                // pending entry records the same move with the next frame.
                if (!app_.Teleport(c.text, c.x, c.y)) {
                    error = scenario_.Where(c.line, "unknown object '" + c.text + "'");
                    return 2;
                }
                pending_.teleports.push_back(ember::InputTeleport{c.text, c.x, c.y});
                break;
            case Kind::Quit:
                app_.RequestQuit();
                // Leaves the repeat loop as well, so further repetitions of a quit are dropped.
                return 0;
        }
    }
    return 0;
}

bool ScenarioRunner::ClickButton(const ScenarioCommand& c, std::string& error) {
    ember::Vec2 centre;
    // The point is found before any event is added, so a failed click leaves pending_ as it was.
    // The release reuses that point even if the button moves during the frame between.
    if (!app_.FindClickPoint(c.text, centre, error)) return false;
    // Exactly what a pointer does: move there, press, hold one frame, release.
    pending_.Add(InputEventType::MouseMove, 0, 0, centre.x, centre.y);
    pending_.Add(InputEventType::MouseDown, 1, 0, centre.x, centre.y);
    Step();
    pending_.Add(InputEventType::MouseUp, 1, 0, centre.x, centre.y);
    return true;
}

}  // namespace emberstep_app
