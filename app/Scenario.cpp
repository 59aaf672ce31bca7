/*
 * Turns script text into a list of commands, checking the whole script before a caller can run any
 * of it. Text comes from a bounded read of a file or standard input, or straight from a caller
 * such as the event feed, which parses one piece of a growing file at a time. Each line is cut
 * into words from the front, and what remains after each cut decides whether the line is well
 * formed. The first bad line ends the parse with its number in the message and leaves no commands
 * behind. Names of buttons and objects stay as text, to be looked up when the command runs.
 */
#include "app/Scenario.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/ErrorText.h"
#include "engine/core/TextLines.h"
#include "engine/input/Input.h"
#include "engine/services/Platform.h"

namespace emberstep_app {

namespace {

constexpr std::size_t kMaxFileBytes = 64u << 20;
// As many frames as the longest wait.
constexpr long kMaxRepeat = 100000000;

using Kind = ScenarioCommand::Kind;

// Carriage returns are dropped only at the back, so a script with CRLF line ends parses like one
// with plain line ends.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Splits off the first word; `rest` keeps the remainder, trimmed.
std::string_view NextWord(std::string_view& rest) {
    rest = Trim(rest);
    size_t i = 0;
    while (i < rest.size() && rest[i] != ' ' && rest[i] != '\t') ++i;
    std::string_view word = rest.substr(0, i);
    rest = Trim(rest.substr(i));
    return word;
}

// A pipe has no size to check up front: it is read in pieces until it ends or
// passes the bound.
bool ReadStandardInput(std::string& out) {
    // The bound is tested after each append, so `out` can pass it by up to one buffer before the
    // read is refused.
    out.clear();
    char buffer[65536];
    while (true) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
        out.append(buffer, n);
        if (out.size() > kMaxFileBytes) return false;
        // fread comes back short only at the end of input or on an error, and ferror tells the two
        // apart.
        if (n < sizeof buffer) return !std::ferror(stdin);
    }
}

// The whole word must be the number: "12x" fails because from_chars stops at the x, and a value
// too large for T fails as out of range. from_chars also takes "inf" and "nan" for floating types,
// so those are turned away separately. A leading plus sign is not accepted.
template <class T>
bool ReadNumber(std::string_view s, T& v) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(v);
    return true;
}

// Needs a non-empty view, since it reads the first character. A plus sign counts here although
// ReadNumber refuses it, so "+5 3" is reported as bad coordinates and not looked up as a name.
bool StartsLikeNumber(std::string_view s) {
    const char c = s.front();
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

}  // namespace

std::string Scenario::Where(int line, std::string_view message) const {
    return file + ":" + std::to_string(line) + ": " + std::string(message);
}

// Negative seconds mark a wait that was given in frames. Otherwise 1.5 seconds at a frame time of
// 0.02 gives 75 frames, and a frame time of zero or less gives none, which also avoids the
// division.
long WaitFrames(const ScenarioCommand& c, float frameTime) {
    if (c.seconds < 0) return c.frames;
    return frameTime > 0 ? long(std::llround(c.seconds / double(frameTime))) : 0;
}

bool ParseScenario(std::string_view text, std::string_view fileName, Scenario& out, std::string& error) {
    // Old contents are dropped first; the file name is set before any line is read because Where()
    // builds messages from it.
    out = Scenario{};
    out.file = std::string(fileName);
    int lineNo = 0;
    ember::TextLines lines(text);
    std::string_view line;
    while (lines.Next(line)) {
        lineNo = lines.number();
        std::string_view rest = Trim(line);
        if (rest.empty() || rest.front() == '#') continue;

        // Returns false so that a caller can report and leave in one statement. Clearing the
        // commands keeps a half-parsed script from being run.
        auto fail = [&](const std::string& why) {
            error = out.Where(lineNo, why);
            out.commands.clear();
            return false;
        };
        ScenarioCommand c;
        c.line = lineNo;
        std::string_view cmd = NextWord(rest);
        if (cmd == "repeat") {
            std::string_view n = NextWord(rest);
            // The count is kept on the command and not unrolled, so a large repeat costs no memory
            // here.
            if (!ReadNumber(n, c.repeat) || c.repeat < 1 || c.repeat > kMaxRepeat)
                return fail("bad repeat count '" + std::string(n) + "' (1 to " + std::to_string(kMaxRepeat) +
                            ")");
            cmd = NextWord(rest);
            // A repeat cannot hold another repeat, as a command has room for one count only.
            if (cmd.empty() || cmd == "repeat") return fail("expected 'repeat N COMMAND'");
        }
        // Reads "X Y" (and nothing after) into c.x, c.y.
        auto readXY = [&](std::string_view& r) -> bool {
            // Takes two words off `r` and leaves the remainder, so the callers test for leftovers
            // themselves.
            std::string_view xs = NextWord(r), ys = NextWord(r);
            return ReadNumber(xs, c.x) && ReadNumber(ys, c.y);
        };
        // Sets the error through fail(), so callers just return false. They pass the whole
        // remainder of the line, which lets a key name such as "Left Shift" keep its space.
        auto readKey = [&](std::string_view name) -> bool {
            if (name.empty()) return fail("missing key name");
            c.code = ember::Input::KeyFromName(name);
            if (c.code < 0) return fail("unknown key " + ember::Quoted(name));
            return true;
        };

        if (cmd == "wait") {
            std::string_view n = NextWord(rest);
            if (!rest.empty()) return fail("unexpected " + ember::Quoted(rest) + " after wait");
            // "1.5s" is read as 1.5 seconds, while "90" goes to the frame branch. A missing number
            // also ends up there and fails as an empty word.
            if (!n.empty() && n.back() == 's') {
                if (!ReadNumber(n.substr(0, n.size() - 1), c.seconds) || c.seconds < 0 || c.seconds > 86400)
                    return fail("bad number " + ember::Quoted(n));
            } else if (!ReadNumber(n, c.frames) || c.frames < 0 || c.frames > 100000000) {
                // A fraction can only mean seconds.
                double seconds = 0;
                // "wait 1.5" fails as a frame count because reading stops at the point; since 1.5
                // is a valid number of seconds, the message suggests "1.5s".
                if (n.find('.') != std::string_view::npos && ReadNumber(n, seconds) && seconds >= 0)
                    return fail("bad frame count " + ember::Quoted(n) + " (for seconds write " +
                                ember::Quoted(std::string(n) + "s") + ")");
                return fail("bad number " + ember::Quoted(n));
            }
            c.kind = Kind::Wait;
        } else if (cmd == "key") {
            std::string_view dir = NextWord(rest);
            if (dir != "down" && dir != "up") return fail("expected 'key down NAME' or 'key up NAME'");
            c.kind = dir == "down" ? Kind::KeyDown : Kind::KeyUp;
            if (!readKey(rest)) return false;
        } else if (cmd == "press") {
            c.kind = Kind::Press;
            if (!readKey(rest)) return false;
        } else if (cmd == "touch") {
            std::string_view dir = NextWord(rest);
            if (dir == "down")
                c.kind = Kind::TouchDown;
            else if (dir == "move")
                c.kind = Kind::TouchMove;
            else if (dir == "up")
                c.kind = Kind::TouchUp;
            else
                return fail("expected 'touch down|move|up ID X Y' or 'touch down|move|up ID NAME'");
            std::string_view id = NextWord(rest);
            if (!ReadNumber(id, c.id)) return fail("bad number " + ember::Quoted(id));
            // A name (which never starts like a number) stands for the centre of
            // the shown button or pad of that name when the command runs.
            if (!rest.empty() && !StartsLikeNumber(rest)) {
                // The name is the whole remainder, spaces included. The coordinates stay at zero
                // until the lookup replaces them.
                c.text = std::string(rest);
            } else if (!readXY(rest) || !rest.empty()) {
                return fail("expected 'touch " + std::string(dir) + " ID X Y' or 'touch " + std::string(dir) +
                            " ID NAME'");
            }
        } else if (cmd == "mouse") {
            std::string_view dir = NextWord(rest);
            if (dir != "down" && dir != "up") return fail("expected 'mouse down|up X Y'");
            c.kind = dir == "down" ? Kind::MouseDown : Kind::MouseUp;
            if (!readXY(rest) || !rest.empty()) return fail("expected 'mouse " + std::string(dir) + " X Y'");
        } else if (cmd == "click") {
            if (rest.empty()) return fail("missing button name");
            c.kind = Kind::Click;
            c.text = std::string(rest);
        } else if (cmd == "pad") {
            std::string_view name = NextWord(rest);
            c.kind = Kind::Pad;
            // A first word of "down" or "up" is taken as the direction, so "pad down a" holds the
            // button a, while "pad a" presses and releases it.
            if (name == "down" || name == "up") {
                c.kind = name == "down" ? Kind::PadDown : Kind::PadUp;
                name = NextWord(rest);
            }
            if (name.empty() || !rest.empty()) return fail("expected 'pad BUTTON' or 'pad down|up BUTTON'");
            c.code = ember::Input::PadButtonFromName(name);
            if (c.code < 0) return fail("unknown button " + ember::Quoted(name));
        } else if (cmd == "seed") {
            std::string_view n = NextWord(rest);
            // The seed is unsigned, so a minus sign is refused along with leftover words.
            if (!ReadNumber(n, c.seed) || !rest.empty()) return fail("bad number " + ember::Quoted(n));
            c.kind = Kind::Seed;
        } else if (cmd == "dump" || cmd == "quit") {
            if (!rest.empty())
                return fail("unexpected " + ember::Quoted(rest) + " after " + std::string(cmd));
            c.kind = cmd == "dump" ? Kind::Dump : Kind::Quit;
        } else if (cmd == "screenshot") {
            if (rest.empty()) return fail("missing screenshot path");
            c.kind = Kind::Screenshot;
            c.text = std::string(rest);
        } else if (cmd == "move") {
            // The name may hold spaces; the position is the last two words.
            size_t lastSpace = rest.find_last_of(" \t");
            // Zero stands in when there is no space, which keeps the substr below valid; the test
            // after it then rejects the line.
            size_t firstOfY = lastSpace == std::string_view::npos ? 0 : lastSpace;
            std::string_view head = Trim(rest.substr(0, firstOfY));
            size_t midSpace = head.find_last_of(" \t");
            if (lastSpace == std::string_view::npos || midSpace == std::string_view::npos)
                return fail("expected 'move NAME X Y'");
            // For "move Old Crate 12 -3", `head` is "Old Crate 12", so x is 12, y is -3 and the
            // name is "Old Crate". Both space positions must be known to exist by now, as substr
            // throws on npos.
            std::string_view xs = Trim(head.substr(midSpace)), ys = Trim(rest.substr(lastSpace));
            std::string_view name = Trim(head.substr(0, midSpace));
            if (!ReadNumber(xs, c.x)) return fail("bad number " + ember::Quoted(xs));
            if (!ReadNumber(ys, c.y)) return fail("bad number " + ember::Quoted(ys));
            if (name.empty()) return fail("expected 'move NAME X Y'");
            c.kind = Kind::Move;
            c.text = std::string(name);
        } else {
            return fail("unknown command " + ember::Quoted(cmd));
        }
        // Reached only when the line passed every check of its branch.
        out.commands.push_back(std::move(c));
    }
    // A script of blank lines and comments alone is valid and gives no commands.
    return true;
}

bool LoadScenarioFile(const std::string& path, Scenario& out, std::string& error) {
    // Scripts and replays are small text files; anything huge is a mistake.
    std::string text;
    if (path == kStandardInput) {
        if (!ReadStandardInput(text)) {
            error = "cannot read the scenario from standard input (at most " + std::to_string(kMaxFileBytes) +
                    " bytes)";
            return false;
        }
        // Messages name "stdin" here, so an error reads "stdin:3: ..." and not "-:3: ...".
        return ParseScenario(text, "stdin", out, error);
    }
    // Every failure to read gives the same message, including a file that the reader refuses for
    // its size.
    if (ember::platform::ReadWholeFile(path, text, kMaxFileBytes) != ember::platform::ReadStatus::Ok) {
        error = "cannot open scenario file '" + path + "'";
        return false;
    }
    return ParseScenario(text, path, out, error);
}

}  // namespace emberstep_app
