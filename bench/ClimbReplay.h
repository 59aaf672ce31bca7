#pragma once
// The bot's climb of stage 1-1 as a replay, for the benchmarks that play it back.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Application.h"
#include "app/CommandLine.h"
#include "engine/input/Replay.h"
#include "tests/game/climb/ClimbBot.h"

namespace bench {

// The climb is recorded once per process: the tests' climbing bot climbs stage 1-1
// (seed 1) by keys, and the program replays its script under its own --record.
// EMBERSTEP_BENCH_REPLAY names another replay instead.
inline const ember::Replay& Climb() {
    static ember::Replay replay = [] {
        ember::Replay r;
        std::string error;
        if (const char* named = std::getenv("EMBERSTEP_BENCH_REPLAY"); named && *named) {
            if (!ember::LoadReplayFile(named, r, error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                std::abort();
            }
            return r;
        }
        const climb::ClimbResult bot = climb::Climb("story:1", 1, climb::Controls::Keys, climb::kFrameLimit);
        if (!bot.reached) {
            std::fprintf(stderr, "the climbing bot did not reach the goal: %s\n", bot.why.c_str());
            std::abort();
        }
        char script[] = "/tmp/emberstep-bench-climb-XXXXXX";
        char path[] = "/tmp/emberstep-bench-replay-XXXXXX";
        const int scriptFd = mkstemp(script);
        const int pathFd = mkstemp(path);
        if (scriptFd < 0 || pathFd < 0) std::abort();
        const bool written =
            write(scriptFd, bot.script.data(), bot.script.size()) == ssize_t(bot.script.size());
        close(scriptFd);
        close(pathFd);
        emberstep_app::AppOptions o;
        o.headless = true;
        o.stage = "story:1";
        o.seedGiven = true;
        o.seed = 1;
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
        return r;
    }();
    return replay;
}

}  // namespace bench
