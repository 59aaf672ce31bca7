#pragma once
// How the kill-loop tests hear from the child they kill: whole ints over a pipe.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

namespace ember::testing {

// Reads one int the child wrote; false once the pipe is closed or cut mid-value.
inline bool ReadInt(int fd, int& value) {
    std::size_t got = 0;
    char* p = reinterpret_cast<char*>(&value);
    while (got < sizeof value) {
        const ssize_t n = ::read(fd, p + got, sizeof value - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += std::size_t(n);
    }
    return true;
}

// One round of a kill loop: `child(fd)` runs in a forked process, reports the value
// it started from and then each value it finished; it is killed with SIGKILL after
// `delayMicros`. `error` is empty when the round went as a kill loop needs.
struct KilledChild {
    std::string error;
    int start = -1;
    int finished = -1;  // the last value the child reported done
};

template <class Child>
KilledChild RunAndKill(Child child, long delayMicros) {
    KilledChild r;
    int fds[2];
    if (::pipe(fds) != 0) return r.error = "no pipe", r;
    const pid_t pid = ::fork();
    if (pid < 0) return r.error = "no fork", r;
    if (pid == 0) {
        ::close(fds[0]);
        child(fds[1]);
        ::_exit(1);  // a child only ends by the kill
    }
    ::close(fds[1]);
    if (!ReadInt(fds[0], r.start)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ::close(fds[0]);
        return r.error = "the child reported no start", r;
    }
    ::usleep(useconds_t(delayMicros));
    ::kill(pid, SIGKILL);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        r.error = "the child was not reaped";
    else if (!WIFSIGNALED(status))
        r.error = "the child stopped by itself, status " + std::to_string(status);
    r.finished = r.start;
    for (int reported = 0; ReadInt(fds[0], reported);) r.finished = reported;
    ::close(fds[0]);
    return r;
}

}  // namespace ember::testing
