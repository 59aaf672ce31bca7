#pragma once
// The player's hands in a journey: one way of pressing for each of the three
// controls (keys typed with xdotool, the feed's virtual controller, the feed's
// fingers), and the looks at the game's state that tell when a press has landed.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/game/climb/ClimbBot.h"
#include "tests/journey/GameProcess.h"

namespace journey {

// A step that did not hold; the journey stops on the first.
struct Failure {
    std::string what;
};
[[noreturn]] void Fail(const std::string& what);

// The dump's value at a JSON pointer, or null.
const nlohmann::json& At(const nlohmann::json& dump, const std::string& pointer);
// Whether the dump lists the UI window among those shown.
bool Shown(const nlohmann::json& dump, const std::string& window);

class Hands {
public:
    // Real time a menu step may take before the journey fails.
    static constexpr double kStepSeconds = 20;
    // Steps past a route's end that Press may take in the route's last direction.
    static constexpr std::size_t kExtraSteps = 8;

    Hands(climb::Controls controls, GameProcess& game, std::string picturesDir)
        : controls_(controls), game_(game), dir_(std::move(picturesDir)) {}

    // The state once the game has played everything sent so far.
    nlohmann::json Look();
    // Waits until `done` holds for the game's state; fails naming `what` after kStepSeconds.
    nlohmann::json Await(const std::string& what, const std::function<bool(const nlohmann::json&)>& done);
    // A picture of the window as it is now, NAME.png in the pictures folder.
    void Picture(const std::string& name);

    // Moves the selection (keys and pad) with the arrows / d-pad, one step ("Up", "Left"...).
    void Move(const std::string& direction);
    void Confirm();
    void Back();
    // Presses the button `name`: a finger taps it; keys and the pad take `route`
    // (arrow directions) from where the window's selection starts until the
    // selection is on it, then confirm.
    void Press(const std::string& name, const std::vector<std::string>& route);
    // Backs out of a window: Escape / the pad's B, or a finger on its back button.
    void Leave(const std::string& backButton);

private:
    void Send(const std::string& lines);
    // A key held long enough for the game to see it down in one frame and up in a later one.
    void Key(const std::string& key);

    climb::Controls controls_;
    GameProcess& game_;
    std::string dir_;
};

}  // namespace journey
