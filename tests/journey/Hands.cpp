/*
 * Turns menu actions into typed keys or feed lines, and follows them in the game's dumps. Feed
 * lines are played in order, so a dump asked for after them shows their effect; typed keys take
 * another way in, so their effect has to be awaited. Anything that does not hold throws a Failure
 * through Fail.
 */
#include "tests/journey/Hands.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace journey {

using nlohmann::json;

void Fail(const std::string& what) {
    throw Failure{what};
}

// The result refers into dump, which must outlive it, or to a shared null when the pointer finds
// nothing.
const json& At(const json& dump, const std::string& pointer) {
    static const json kNull;
    const json::json_pointer p(pointer);
    return dump.contains(p) ? dump.at(p) : kNull;
}

// A dump without a window list gives null, which loops zero times, so the answer is false.
bool Shown(const json& dump, const std::string& window) {
    for (const json& w : At(dump, "/windows"))
        if (w == window) return true;
    return false;
}

json Hands::Look() {
    json d;
    std::string error;
    if (!game_.DumpNow(d, error)) Fail(error);
    return d;
}

json Hands::Await(const std::string& what, const std::function<bool(const json&)>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(int(kStepSeconds));
    for (;;) {
        json d = Look();
        // The state is tested before the clock, so a look that comes back late but right still
        // counts.
        if (done(d)) return d;
        if (std::chrono::steady_clock::now() > until)
            Fail("waited in vain for " + what + "; windows " + At(d, "/windows").dump() + ", selected " +
                 At(d, "/selected").dump());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void Hands::Picture(const std::string& name) {
    std::string error;
    const std::string path = dir_ + "/" + name + ".png";
    if (!game_.Feed("screenshot " + path + "\n", error)) Fail(error);
    Look();  // the picture is taken before the dump that follows it
    if (!std::filesystem::exists(path)) Fail("no picture " + path);
    std::printf("  picture %s\n", path.c_str());
}

void Hands::Move(const std::string& direction) {
    if (controls_ == climb::Controls::Keys) {
        Key(direction);
        return;
    }
    // Any direction other than the first three is taken as right.
    const char* pad = direction == "Up"     ? "dpup"
                      : direction == "Down" ? "dpdown"
                      : direction == "Left" ? "dpleft"
                                            : "dpright";
    Send(std::string("pad ") + pad + "\nwait 2\n");
}

void Hands::Confirm() {
    if (controls_ == climb::Controls::Keys)
        Key("Return");
    else
        Send("pad a\nwait 2\n");
}

void Hands::Back() {
    if (controls_ == climb::Controls::Keys)
        Key("Escape");
    else
        Send("pad b\nwait 2\n");
}

void Hands::Press(const std::string& name, const std::vector<std::string>& route) {
    if (controls_ == climb::Controls::Touch) {
        // The finger stays down for two frames before it lifts; route is not used for touch.
        Send("touch down 1 " + name + "\nwait 2\ntouch up 1 " + name + "\nwait 2\n");
        return;
    }
    // Each step waits for the selection to move, so a look never sees it before a
    // typed key has landed; past the route's end its last step repeats, so a row
    // that gained a button on the way still leads there.
    std::string at = At(Look(), "/selected").dump();
    // Both sides are compared as JSON text, so the name carries quotes, and a missing selection
    // reads as null and matches no button.
    for (std::size_t i = 0; at != json(name).dump(); ++i) {
        // An empty route demands that the selection already be on the button, and this test also
        // keeps route.size() - 1 from wrapping. A route of Down, Left allows ten moves: Down, then
        // Left nine times.
        if (route.empty() || i >= route.size() + kExtraSteps)
            Fail("the selection does not reach " + name + " (it is on " + at + ")");
        Move(route[std::min(i, route.size() - 1)]);
        const std::string from = at;
        // Any change of selection ends the wait; a move that changes nothing fails after
        // kStepSeconds.
        at = At(Await("the selection to move from " + from,
                      [&](const json& d) { return At(d, "/selected").dump() != from; }),
                "/selected")
                 .dump();
    }
    Confirm();
}

void Hands::Leave(const std::string& backButton) {
    if (controls_ == climb::Controls::Touch)
        Press(backButton, {});
    else
        Back();
}

// Returns once the lines are in the feed, not once they are played; Look or Await tells that.
void Hands::Send(const std::string& lines) {
    std::string error;
    if (!game_.Feed(lines, error)) Fail(error);
}

void Hands::Key(const std::string& key) {
    std::string error;
    // The second sleep keeps this key's release apart from the next key's press.
    if (!RunTool({"xdotool", "keydown", key, "sleep", "0.05", "keyup", key, "sleep", "0.05"}, error))
        Fail(error);
}

}  // namespace journey
