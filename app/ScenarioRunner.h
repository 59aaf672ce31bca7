#pragma once
// Plays a parsed scenario against the application: commands between frames,
// waits as frames at the run's frame time.
#include <cstdint>
#include <functional>
#include <string>

#include "app/Scenario.h"
#include "engine/input/InputFrame.h"

namespace emberstep_app {

class Application;

class ScenarioRunner {
public:
    // The controller the scenario presses buttons on; it is plugged in at its first use.
    static constexpr int64_t kVirtualPadId = 1000;

    ScenarioRunner(Application& app, const Scenario& scenario) : app_(app), scenario_(scenario) {}
    // Runs every command; returns 0, or 2 with "file:line: message" in `error`.
    int Run(std::string& error);
    // Runs one command as Run would (for tools that write a script while they play it).
    int RunCommand(const ScenarioCommand& c, std::string& error);

    // Where `dump` lines go; unset, they are printed on stdout.
    std::function<void(const std::string& line)> onDump;

private:
    void Step();
    bool ClickButton(const ScenarioCommand& c, std::string& error);

    Application& app_;
    const Scenario& scenario_;
    ember::InputFrame pending_;
    bool padPlugged_ = false;
};

}  // namespace emberstep_app
