#pragma once
// The game as a separate windowed process, driven as a player's machine would:
// its input feed (a file the game follows) takes more lines while it runs, its
// dumps come back on a pipe from its standard output, and it ends by itself.
#include <sys/types.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace journey {

class GameProcess {
public:
    GameProcess() = default;
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Writes `feed` to `feedPath` (a new file) and starts `exe` on it with `args`,
    // EMBERSTEP_HOME set to `home`; its error output goes to `logPath`.
    bool Start(const std::string& exe, const std::vector<std::string>& args, const std::string& home,
               const std::string& feedPath, const std::string& feed, const std::string& logPath,
               std::string& error);
    // Adds lines to the feed the game is playing.
    bool Feed(const std::string& lines, std::string& error);
    // The next dump the game prints, waiting at most `seconds` of real time.
    bool NextDump(nlohmann::json& dump, double seconds, std::string& error);
    // Asks for a dump now and reads it.
    bool DumpNow(nlohmann::json& dump, std::string& error);
    // Waits for the game to end by itself; its exit status, or -1 on a timeout or signal.
    int WaitExit(double seconds);
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;  // the game's standard output
    std::string feedPath_;
    std::string pending_;
};

// Runs a helper program (xdotool) to its end; false with its status in `error`.
bool RunTool(const std::vector<std::string>& argv, std::string& error);

}  // namespace journey
