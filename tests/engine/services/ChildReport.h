#pragma once
// How the kill-loop tests hear from the child they kill: whole ints over a pipe.
#include <unistd.h>

#include <cerrno>
#include <cstddef>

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

}  // namespace ember::testing
