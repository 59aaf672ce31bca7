// POSIX folder lock behind Platform.h: flock() on a lock file inside the folder.
// flock belongs to the open file, not the process, so two stores of one process
// exclude each other like two processes do, and the kernel drops it when the
// process dies, however it dies: a killed game never leaves the folder locked.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/services/Platform.h"

namespace ember::platform {
namespace {

// The holder writes its process id into the lock file, so a refused game can say who holds it.
std::string HolderOf(int fd) {
    char buffer[32] = {};
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    if (n <= 0) return {};
    std::string pid(buffer, std::size_t(n));
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) return {};
    return "process " + pid;
}

}  // namespace

LockStatus LockFolder(const std::string& folder, std::string_view lockName, std::chrono::milliseconds wait,
                      int& handle, std::string& detail) {
    handle = -1;
    detail.clear();
    const std::string path = folder + "/" + std::string(lockName);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        detail = "cannot open " + path + ": " + std::strerror(errno);
        return LockStatus::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        detail = path + " is not a regular file";
        return LockStatus::Failed;
    }
    // A short poll rather than a blocking flock: the wait must end, and a game that
    // is closing gives the folder up within moments.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            detail = "cannot lock " + path + ": " + std::strerror(errno);
            ::close(fd);
            return LockStatus::Failed;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            detail = HolderOf(fd);
            ::close(fd);
            return LockStatus::Busy;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    handle = fd;
    return LockStatus::Locked;
}

void UnlockFolder(int handle) {
    if (handle < 0) return;
    // Closing the last descriptor of the open file releases the lock.
    ::close(handle);
}

}  // namespace ember::platform
