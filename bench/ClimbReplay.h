#pragma once
// The bot's climbs as replays, for the benchmarks that play them back.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "engine/input/Replay.h"
#include "tests/game/climb/ClimbBot.h"

namespace bench {

// The tests' climbing bot climbs `stage` (as the command line names it) from
// `seed`, and the program replays its script under its own --record; aborts when
// the bot does not reach the goal.
inline ember::Replay RecordClimb(const std::string& stage, uint64_t seed, climb::Controls controls) {
    ember::Replay r;
    std::string error;
    {
        const climb::ClimbResult bot = climb::Climb(stage, seed, controls, climb::kFrameLimit);
        if (!bot.reached) {
            std::fprintf(stderr, "the climbing bot did not reach the goal of %s: %s\n", stage.c_str(),
                         bot.why.c_str());
            std::abort();
        }
        // The bot's closing dump is for its tests; a replay needs only the input.
        std::string lines = bot.script;
        if (const size_t dump = lines.rfind("\ndump\n"); dump != std::string::npos) lines.erase(dump + 1, 5);
        char script[] = "/tmp/emberstep-bench-climb-XXXXXX";
        char path[] = "/tmp/emberstep-bench-replay-XXXXXX";
        const int scriptFd = mkstemp(script);
        const int pathFd = mkstemp(path);
        if (scriptFd < 0 || pathFd < 0) std::abort();
        const bool written = write(scriptFd, lines.data(), lines.size()) == ssize_t(lines.size());
        close(scriptFd);
        close(pathFd);
        emberstep_app::AppOptions o;
        o.headless = true;
        o.stage = stage;
        o.seedGiven = true;
        o.seed = seed;
        o.scenario = script;
        o.record = path;
        int status = 0;
        if (written) {
            emberstep_app::Application recorder(o);
            status = recorder.Run();
        }
        const bool loaded = written && status == 0 && ember::LoadReplayFile(path, r, error);
        // Both made by mkstemp above.
        std::remove(script);
        std::remove(path);
        if (!loaded) {
            std::fprintf(stderr, "recording the climb failed (status %d) %s\n", status, error.c_str());
            std::abort();
        }
    }
    return r;
}

// The climb of stage 1-1 (seed 1, by keys), recorded once per process.
// EMBERSTEP_BENCH_REPLAY names another replay instead.
inline const ember::Replay& Climb() {
    static ember::Replay replay = [] {
        if (const char* named = std::getenv("EMBERSTEP_BENCH_REPLAY"); named && *named) {
            ember::Replay r;
            std::string error;
            if (!ember::LoadReplayFile(named, r, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                std::abort();
            }
            return r;
        }
        return RecordClimb("story:1", 1, climb::Controls::Keys);
    }();
    return replay;
}

}  // namespace bench
