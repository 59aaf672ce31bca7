#pragma once
// The command line of the game: what to run and how.
#include <cstdint>
#include <string>

namespace emberstep_app {

// Limits of the numbers the command line takes. Frame times are those a live frame
// is held to as well: a stall longer than the longest is cut, a shorter frame than
// the shortest is stretched.
inline constexpr float kMinFrameTime = 0.0001f;
inline constexpr float kMaxFrameTime = 0.1f;
inline constexpr long kMaxFrames = 100000000;  // about nine days at 121 frames a second
inline constexpr int kMinWindowSide = 16;
inline constexpr int kMaxWindowSide = 16384;
inline constexpr long kMaxWallet = 99999999;  // gems --gems can put in the wallet

struct AppOptions {
    bool headless = false;
    float frameTime = 0;  // 0: real clock when windowed, 1/121 s when headless
    bool seedGiven = false;
    uint64_t seed = 0;
    long frames = -1;  // run this many frames, then quit; -1 for no limit
    std::string stage;
    // The wallet a run starts with, until the saved record is read; -1 keeps the
    // record's own (see kMaxWallet).
    long gems = -1;
    std::string screenshot;
    std::string scenario;
    std::string record;
    std::string replay;
    // Stored under the settings' cloud-folder key, for this and later starts: an
    // absolute path of a folder that a sync tool shares between devices.
    std::string cloudFolder;
    // Input played into the window through SDL's own event queue (app/EventFeed.h);
    // a fed run keeps the fixed frame clock and draws its frames unpaced.
    std::string feed;
    int width = 1280, height = 720;
    bool help = false;
    bool version = false;  // print the build's version and stop
};

// Fills `options`; on a bad argument returns false with a message in `error`.
bool ParseCommandLine(int argc, const char* const* argv, AppOptions& options, std::string& error);
const char* HelpText();

}  // namespace emberstep_app
