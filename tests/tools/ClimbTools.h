#pragma once
// What the tools that let the climbing bot climb many stages share: reading their
// numbers, the game time a climb gets, the story's climbing stages, and running
// each stage in a process of its own (the game keeps scene-wide singletons).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/flow/StageCatalog.h"
#include "tests/game/climb/ClimbBot.h"

namespace climb_tools {

constexpr double kFramesPerSecond = 121;  // the headless frame time
constexpr long kMaxSeeds = 1000;
constexpr long kMaxJobs = 64;

inline bool ParseNumber(const char* tool, std::string_view text, long lo, long hi, const char* what,
                        long& out) {
    long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) {
        std::fprintf(stderr, "%s: %s must be a whole number from %ld to %ld, not '%.*s'\n", tool, what, lo,
                     hi, int(text.size()), text.data());
        return false;
    }
    out = v;
    return true;
}

// What every climbing tool is asked: which stages, on which seeds, with which
// controls, and how many stages at once.
struct ClimbOptions {
    long seeds = 10;
    uint64_t firstSeed = 1;
    long jobs = 4;
    climb::Controls controls = climb::Controls::Keys;
    std::vector<std::string> stages;
};

enum class Arg { Taken, NotShared, Bad };

// Reads argv[i] when it is one of the shared options (moving i past its value) or a
// stage name ("story:N"); Bad, having said why, for a shared option it cannot read.
inline Arg ParseClimbArg(const char* tool, int argc, char** argv, int& i, ClimbOptions& o) {
    const std::string_view a = argv[i];
    if (a.rfind("story:", 0) == 0) {
        o.stages.emplace_back(a);
        return Arg::Taken;
    }
    if (a != "--seeds" && a != "--first-seed" && a != "--jobs" && a != "--controls") return Arg::NotShared;
    if (i + 1 >= argc) {
        std::fprintf(stderr, "%s: %s needs a value\n", tool, argv[i]);
        return Arg::Bad;
    }
    const char* v = argv[++i];
    long n = 0;
    if (a == "--seeds") return ParseNumber(tool, v, 1, kMaxSeeds, "--seeds", o.seeds) ? Arg::Taken : Arg::Bad;
    if (a == "--jobs") return ParseNumber(tool, v, 1, kMaxJobs, "--jobs", o.jobs) ? Arg::Taken : Arg::Bad;
    if (a == "--first-seed") {
        if (!ParseNumber(tool, v, 0, 1L << 40, "--first-seed", n)) return Arg::Bad;
        o.firstSeed = uint64_t(n);
        return Arg::Taken;
    }
    if (climb::ControlsFromName(v, o.controls)) return Arg::Taken;
    std::fprintf(stderr, "%s: unknown controls '%s' (keys, pad or touch)\n", tool, v);
    return Arg::Bad;
}

// Game time for one climb: the bot needs about 20 seconds a batch on the first
// stages; a later stage gets 30 a batch and a minute to spare, never less than
// the bot's own limit.
inline long FrameLimit(int batches) {
    return std::max(climb::kFrameLimit, long(kFramesPerSecond * (60 + 30 * batches)));
}

inline bool IsClimbing(const emberstep::StageData* s) {
    return s && s->StageType == emberstep::StageData::Type::Story && s->mapRepeatCount > 0;
}

// The stages named ("story:N"), or every climbing stage of the story when none is;
// false (having said why) when a name is no climbing stage or none is found.
inline bool ClimbingStages(const char* tool, const emberstep::StageCatalog& catalog,
                           const std::vector<std::string>& names,
                           std::vector<const emberstep::StageData*>& out) {
    bool bad = false;
    if (names.empty()) {
        for (const emberstep::ChapterData& c : catalog.chapters)
            if (c.list == emberstep::StageList::Story)
                for (const emberstep::StageData& s : c.stages)
                    if (IsClimbing(&s)) out.push_back(&s);
    }
    for (const std::string& name : names) {
        long level = 0;
        const emberstep::StageData* s =
            ParseNumber(tool, std::string_view(name).substr(6), 1, 999, name.c_str(), level)
                ? catalog.FindStoryStage(int(level))
                : nullptr;
        if (IsClimbing(s)) {
            out.push_back(s);
        } else {
            std::fprintf(stderr, "%s: '%s' is no climbing stage of the story\n", tool, name.c_str());
            bad = true;
        }
    }
    if (out.empty() && !bad) std::fprintf(stderr, "%s: no climbing stage found\n", tool);
    return !bad && !out.empty();
}

// Runs work(i) for each i below `count` in a child process, at most `jobs` at once;
// the text a child returns reaches take(i, text, why) through a pipe of its own,
// with `why` set (and no text) when no child could be made.
inline void RunInChildren(size_t count, long jobs, const std::function<std::string(size_t)>& work,
                          const std::function<void(size_t, const std::string&, const char*)>& take) {
    struct Child {
        pid_t pid;
        int fd;
        size_t index;
    };
    std::vector<Child> running;
    auto reap = [&](Child c) {
        std::string text;
        char buf[4096];
        for (ssize_t n; (n = read(c.fd, buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
        close(c.fd);
        int status = 0;
        waitpid(c.pid, &status, 0);
        take(c.index, text, nullptr);
    };
    for (size_t i = 0; i < count; ++i) {
        if (running.size() >= size_t(jobs)) {
            reap(running.front());
            running.erase(running.begin());
        }
        int fds[2];
        if (pipe(fds) != 0) {
            take(i, {}, "no pipe");
            continue;
        }
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const std::string line = work(i);
            [[maybe_unused]] ssize_t w = write(fds[1], line.data(), line.size());
            close(fds[1]);
            _exit(0);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            take(i, {}, "no process");
            continue;
        }
        running.push_back({pid, fds[0], i});
    }
    for (const Child& c : running) reap(c);
}

}  // namespace climb_tools
