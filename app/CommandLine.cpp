#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace emberstep_app {

namespace {
template <class T>
bool ReadNumber(std::string_view s, T& v) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

const char* HelpText() {
    return "usage: emberstep [options]\n"
           "  --headless          no window and no sound; fixed frame time\n"
           "  --frame-time S      seconds per frame (headless default 1/121)\n"
           "  --seed N            seed of the random sources\n"
           "  --stage NAME        start a stage at once, e.g. story:3\n"
           "  --frames N          run N frames, then quit\n"
           "  --screenshot PATH   write the last frame as a PNG, then quit\n"
           "  --size WxH          window size (default 1280x720)\n"
           "  --scenario FILE     run a scenario script (- reads standard input)\n"
           "  --record FILE       record the seed and each frame's input\n"
           "  --replay FILE       replay a recorded run\n"
           "  --help              this text\n";
}

bool ParseCommandLine(int argc, const char* const* argv, AppOptions& o, std::string& error) {
    o = AppOptions{};
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool inlineValue = false;
        if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        auto takeValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        auto bad = [&](const char* what) {
            error = std::string(arg) + ": " + what + " '" + std::string(value) + "'";
            return false;
        };
        if (arg == "--headless" || arg == "--help" || arg == "-h") {
            if (inlineValue) return bad("takes no value, got");
            (arg == "--headless" ? o.headless : o.help) = true;
        } else if (arg == "--frame-time") {
            if (!takeValue()) return false;
            if (!ReadNumber(value, o.frameTime) || !std::isfinite(o.frameTime) || o.frameTime <= 0 ||
                o.frameTime > 1)
                return bad("expected seconds between 0 and 1, got");
        } else if (arg == "--seed") {
            if (!takeValue()) return false;
            if (!ReadNumber(value, o.seed)) return bad("expected a whole number, got");
            o.seedGiven = true;
        } else if (arg == "--frames") {
            if (!takeValue()) return false;
            if (!ReadNumber(value, o.frames) || o.frames < 0) return bad("expected a frame count, got");
        } else if (arg == "--size") {
            if (!takeValue()) return false;
            size_t x = value.find('x');
            if (x == std::string_view::npos || !ReadNumber(value.substr(0, x), o.width) ||
                !ReadNumber(value.substr(x + 1), o.height) || o.width < 16 || o.height < 16 ||
                o.width > 16384 || o.height > 16384)
                return bad("expected WIDTHxHEIGHT, got");
        } else if (arg == "--stage" || arg == "--screenshot" || arg == "--scenario" || arg == "--record" ||
                   arg == "--replay") {
            if (!takeValue()) return false;
            if (value.empty()) return bad("expected a value, got");
            std::string& target = arg == "--stage"        ? o.stage
                                  : arg == "--screenshot" ? o.screenshot
                                  : arg == "--scenario"   ? o.scenario
                                  : arg == "--record"     ? o.record
                                                          : o.replay;
            target = std::string(value);
        } else {
            error = "unknown option '" + std::string(arg) + "' (see --help)";
            return false;
        }
    }
    if (!o.record.empty() && !o.replay.empty() && o.record == o.replay) {
        error = "--record and --replay name the same file";
        return false;
    }
    return true;
}

}  // namespace emberstep_app
