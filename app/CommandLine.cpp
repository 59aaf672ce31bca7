/*
 * Turns the program's arguments into an AppOptions and supplies the help text. Parsing is one pass
 * over the arguments: each is split at an equals sign if it has one, checked against the known
 * names, refused if repeated, and then its value is converted and range-checked into a field.
 * Rules between options are tested after the pass, so the order of the arguments does not matter.
 * The first error ends parsing with a message and false. Application::Run acts on the filled
 * options later.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <string_view>

#include "engine/core/ErrorText.h"
#include "game/meta/CloudFolderChoices.h"

namespace emberstep_app {

namespace {
// Succeeds only when the whole text is one number in T's range: from_chars skips no leading
// blanks, and "12x" fails because reading stops at the x. An unsigned T takes no minus sign. The
// target may already be changed when this returns false.
template <class T>
bool ReadNumber(std::string_view s, T& v) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The shortest text that reads back as the same float (0.0001, not 1e-04).
std::string Number(float v) {
    // Default stream formatting keeps six significant digits, enough for the two frame-time
    // limits, which print as 0.0001 and 0.1.
    std::ostringstream out;
    out << v;
    return out.str();
}
}  // namespace

const char* HelpText() {
    return "usage: emberstep [options]\n"
           "  --headless          no window and no sound; fixed frame time\n"
           "  --frame-time S      seconds per frame (headless default 1/121)\n"
           "  --seed N            seed of the random sources\n"
           "  --stage NAME        start a stage at once, e.g. story:3\n"
           "  --gems N            start with N gems in the wallet (0..99999999)\n"
           "  --frames N          run N frames, then quit\n"
           "  --screenshot PATH   write the last frame as a PNG, then quit\n"
           "  --size WxH          window size (default 1280x720)\n"
           "  --scenario FILE     run a scenario script (- reads standard input)\n"
           "  --record FILE       record the seed and each frame's input\n"
           "  --replay FILE       replay a recorded run\n"
           "  --cloud-folder DIR  keep the cloud copy of the progress in DIR (an absolute path,\n"
           "                      e.g. a folder a sync tool shares); remembered for later starts\n"
           "  --feed FILE         play the input script FILE into the window through SDL, on the\n"
           "                      frame clock; lines added to FILE while the game runs are played too\n"
           "  --version           print the version of this build\n"
           "  --help              this text\n";
}

bool ParseCommandLine(int argc, const char* const* argv, AppOptions& o, std::string& error) {
    // Starting from the defaults keeps the "not given" marks, such as -1 for frames and gems, that
    // the checks below and Application::Run depend on.
    o = AppOptions{};
    std::set<std::string, std::less<>> seen;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool inlineValue = false;
        // Only the first equals sign splits, so --record=a=b yields the value "a=b".
        if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        // This list must match the branches below: the last branch stores any name it does not
        // recognise as the replay path.
        const bool known = arg == "--headless" || arg == "--help" || arg == "-h" || arg == "--frame-time" ||
                           arg == "--seed" || arg == "--frames" || arg == "--gems" || arg == "--size" ||
                           arg == "--stage" || arg == "--screenshot" || arg == "--scenario" ||
                           arg == "--record" || arg == "--replay" || arg == "--cloud-folder" ||
                           arg == "--version" || arg == "--feed";
        if (!known) {
            error = "unknown option " + ember::Quoted(arg) + " (see --help)";
            return false;
        }
        const std::string name(arg);
        // Takes the inline value, or else consumes the next argument whatever it looks like, so
        // --frames -5 reaches the range check. Advancing i keeps the loop from reading that value
        // as an option.
        auto takeValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= argc) {
                error = name + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        // Returns false so that a branch can report and leave in one statement; value is captured
        // by reference, so the message quotes what was read last.
        auto bad = [&](const std::string& what) {
            error = name + ": " + what + ", got " + ember::Quoted(value);
            return false;
        };
        // A second value for the same option is a mistake whichever one was meant.
        if (!seen.emplace(arg == "-h" ? "--help" : std::string(arg)).second) {
            // -h is entered as --help, so giving both also ends here.
            error = name + " is given more than once";
            return false;
        }
        if (arg == "--headless" || arg == "--help" || arg == "-h" || arg == "--version") {
            if (inlineValue) return bad("takes no value");
            (arg == "--headless" ? o.headless : arg == "--version" ? o.version : o.help) = true;
        } else if (arg == "--frame-time") {
            if (!takeValue()) return false;
            // from_chars accepts "nan" for a float, and NaN would pass both range comparisons,
            // hence the finiteness test.
            if (!ReadNumber(value, o.frameTime) || !std::isfinite(o.frameTime) ||
                o.frameTime < kMinFrameTime || o.frameTime > kMaxFrameTime)
                return bad("expected seconds from " + Number(kMinFrameTime) + " to " + Number(kMaxFrameTime));
        } else if (arg == "--seed") {
            if (!takeValue()) return false;
            if (!ReadNumber(value, o.seed))
                return bad("expected a whole number from 0 to " +
                           std::to_string(std::numeric_limits<uint64_t>::max()));
            // Tells an explicit seed of 0 from no seed; without it a windowed run that replays
            // nothing seeds from the clock.
            o.seedGiven = true;
        } else if (arg == "--frames") {
            if (!takeValue()) return false;
            // Zero is a real limit, unlike the default -1: RunFrame compares after the scene's
            // frame, so the run stops after one.
            if (!ReadNumber(value, o.frames) || o.frames < 0 || o.frames > kMaxFrames)
                return bad("expected a frame count from 0 to " + std::to_string(kMaxFrames));
        } else if (arg == "--gems") {
            if (!takeValue()) return false;
            if (!ReadNumber(value, o.gems) || o.gems < 0 || o.gems > kMaxWallet)
                return bad("expected a gem count from 0 to " + std::to_string(kMaxWallet));
        } else if (arg == "--size") {
            if (!takeValue()) return false;
            // "800x600" splits into 800 and 600; "800x600x2" fails because the second half is not
            // wholly a number.
            size_t x = value.find('x');
            if (x == std::string_view::npos || !ReadNumber(value.substr(0, x), o.width) ||
                !ReadNumber(value.substr(x + 1), o.height) || o.width < kMinWindowSide ||
                o.height < kMinWindowSide || o.width > kMaxWindowSide || o.height > kMaxWindowSide)
                return bad("expected WIDTHxHEIGHT with each side from " + std::to_string(kMinWindowSide) +
                           " to " + std::to_string(kMaxWindowSide) + " pixels");
        } else if (arg == "--cloud-folder") {
            if (!takeValue()) return false;
            if (!emberstep::CloudFolderChoices::IsUsablePath(value))
                return bad("expected an absolute folder path without control characters");
            o.cloudFolder = std::string(value);
        } else {
            if (!takeValue()) return false;
            // An empty path or stage means "not given" to the rest of the program, so --stage=
            // would otherwise be silently ignored.
            if (value.empty()) return bad("expected a value");
            std::string& target = arg == "--stage"        ? o.stage
                                  : arg == "--screenshot" ? o.screenshot
                                  : arg == "--scenario"   ? o.scenario
                                  : arg == "--record"     ? o.record
                                  : arg == "--feed"       ? o.feed
                                                          : o.replay;
            target = std::string(value);
        }
    }
    // A replay file keeps the seed and the stage but not the wallet: a recorded run
    // with a wallet of its own would replay to another state.
    if (o.gems >= 0 && (!o.record.empty() || !o.replay.empty())) {
        // Zero gems counts as given, since only -1 marks the option as absent.
        error = "--gems cannot be recorded or replayed";
        return false;
    }
    // The feed is input for a window, and a run takes its input from one place.
    if (!o.feed.empty() && (o.headless || !o.scenario.empty() || !o.replay.empty())) {
        error = "--feed plays into a window: not with --headless, --scenario or --replay";
        return false;
    }
    // Two different names are allowed together: the replayed frames pass through RunFrame, which
    // records them again.
    if (!o.record.empty() && !o.replay.empty() && o.record == o.replay) {
        error = "--record and --replay name the same file";
        return false;
    }
    return true;
}

}  // namespace emberstep_app
