// Opens a web address with the desktop's handler (xdg-open) behind Platform.h.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "engine/services/Platform.h"

extern char** environ;

namespace ember::platform {

bool LaunchUrl(const std::string& url) {
    // An argument vector, not a command line: no shell ever sees the address, so
    // characters like ; $ ` in a link cannot run anything.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // Reap the handler when it exits so it never lingers as a zombie; it may run
    // for a while, so the main thread does not wait for it.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace ember::platform
