/*
 * Starts the game as a child process, adds lines to the feed file it follows, and reads its
 * standard output through a pipe. Start has to succeed first, since it sets the feed path, the
 * process id and the pipe end that the other methods use. Output collects in pending_ until
 * NextDump can cut a whole line from it; DumpNow joins a request to that read. WaitExit or the
 * destructor collects the ended process.
 */
#include "tests/journey/GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace journey {

namespace {
using Clock = std::chrono::steady_clock;

// Every line of a dump is one JSON object; a big one comes in many reads.
constexpr std::size_t kReadChunk = 1 << 16;

// The pointers lead into the strings of args, so args must outlive the result and stay unchanged.
// The closing null marks the end for posix_spawn: two arguments give three entries.
std::vector<char*> Argv(const std::vector<std::string>& args) {
    std::vector<char*> v;
    for (const std::string& a : args) v.push_back(const_cast<char*>(a.c_str()));
    v.push_back(nullptr);
    return v;
}

// A write may take only part of the text: if 6 of 10 bytes go out, the next round starts at offset
// 6 with 4 left. Empty text succeeds without a write.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}
}  // namespace

GameProcess::~GameProcess() {
    // A positive id means a child not yet collected. The test matters because kill with -1 would
    // signal every process it may reach.
    if (pid_ > 0) {
        // A game left running by a failed step is stopped, so the test ends.
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    if (out_ >= 0) ::close(out_);
}

bool GameProcess::Start(const std::string& exe, const std::vector<std::string>& args, const std::string& home,
                        const std::string& feedPath, const std::string& feed, const std::string& logPath,
                        std::string& error) {
    feedPath_ = feedPath;
    // The feed is made here, new: an older file of that name is not ours to reuse.
    int fd = ::open(feedPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 || !WriteAll(fd, feed)) {
        error = "cannot write the feed " + feedPath + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::close(fd);
    int pipeFds[2];
    // Both ends close on exec; the child keeps only the copy that dup2 makes on its standard
    // output.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    // A log that cannot be opened does not stop the start: the child then shares this process's
    // error output.
    int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (log >= 0) posix_spawn_file_actions_adddup2(&actions, log, STDERR_FILENO);
    std::vector<std::string> env;
    // The inherited setting is dropped so that the one added below is the only one; 15 is the
    // length of the name with its equals sign.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "EMBERSTEP_HOME=", 15) != 0) env.emplace_back(*e);
    env.push_back("EMBERSTEP_HOME=" + home);
    std::vector<std::string> all{exe};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("--feed");
    all.push_back(feedPath);
    // From here all and env must not change, because argv and envp point into their strings.
    std::vector<char*> argv = Argv(all), envp = Argv(env);
    // posix_spawn returns its error number, which is why the message below uses rc and not errno.
    int rc = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
    // The parent's write end is closed next; while it stayed open, a read would never see the end
    // of the child's output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (log >= 0) ::close(log);
    out_ = pipeFds[0];
    if (rc != 0) {
        // Keeps the destructor from signalling a process that was never started.
        pid_ = -1;
        error = "cannot start " + exe + ": " + std::strerror(rc);
        return false;
    }
    return true;
}

bool GameProcess::Feed(const std::string& lines, std::string& error) {
    // Without O_CREAT the file must already exist from Start; O_APPEND puts the lines after all
    // earlier ones.
    int fd = ::open(feedPath_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    // One write per call: the game takes whole lines only, so it never plays half of one.
    bool ok = fd >= 0 && WriteAll(fd, lines);
    if (fd >= 0) ::close(fd);
    if (!ok) error = "cannot add to the feed " + feedPath_ + ": " + std::strerror(errno);
    return ok;
}

bool GameProcess::NextDump(nlohmann::json& dump, double seconds, std::string& error) {
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        // Buffered lines come before any new read, so two dumps that arrive together are returned
        // by two calls. Lines not starting with a brace are dropped.
        if (std::size_t nl = pending_.find('\n'); nl != std::string::npos) {
            std::string line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            if (line.empty() || line.front() != '{') continue;
            // The false turns exceptions off, so bad text gives a discarded value to test.
            dump = nlohmann::json::parse(line, nullptr, false);
            if (dump.is_discarded()) {
                error = "the game printed a dump that is not JSON";
                return false;
            }
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            error = "no dump from the game within " + std::to_string(seconds) + " s";
            return false;
        }
        pollfd p{out_, POLLIN, 0};
        // A timeout or an interrupted wait goes back to the deadline check above.
        if (::poll(&p, 1, int(left.count())) <= 0) continue;
        char buffer[kReadChunk];
        ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n <= 0) {
            error = "the game ended before it printed the dump";
            return false;
        }
        // A read may end in the middle of a line; the rest is joined to it by later rounds.
        pending_.append(buffer, std::size_t(n));
    }
}

// Returns the next dump in the pipe, so dumps asked for earlier must be read first with NextDump.
bool GameProcess::DumpNow(nlohmann::json& dump, std::string& error) {
    return Feed("dump\n", error) && NextDump(dump, 30, error);
}

int GameProcess::WaitExit(double seconds) {
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < deadline) {
        int status = 0;
        pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            // The id is no longer ours once collected, so the destructor must not use it.
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        // Its output still has to be read, or a chatty game blocks on a full pipe.
        char buffer[kReadChunk];
        pollfd p{out_, POLLIN, 0};
        // The wait of up to 20 ms paces the loop. After the end of output poll returns at once, so
        // the sleep does the pacing instead. What is read here is thrown away.
        if (::poll(&p, 1, 20) > 0 && ::read(out_, buffer, sizeof buffer) <= 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // On a timeout pid_ stays set, and the destructor stops the game.
    return -1;
}

// Needs at least the program's name in args, which is looked up on PATH, and blocks until the tool
// ends.
bool RunTool(const std::vector<std::string>& args, std::string& error) {
    pid_t pid = -1;
    std::vector<char*> argv = Argv(args);
    int rc = posix_spawnp(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        error = "cannot run " + args[0] + ": " + std::strerror(rc);
        return false;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // This is the raw wait status: on Linux an exit code of 1 shows as 256.
        error = args[0] + " failed (status " + std::to_string(status) + ")";
        return false;
    }
    return true;
}

}  // namespace journey
