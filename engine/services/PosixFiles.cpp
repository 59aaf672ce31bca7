// POSIX file calls behind Platform.h: whole-file reads, durable replace, move aside, folders.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/services/Platform.h"

namespace ember::platform {
namespace {

std::string ParentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Temp files start with a dot so that folder listings (the cloud folder) skip
// them. The process id and a count make the name one that no other save uses,
// in this process or another; O_EXCL makes sure of it even so.
std::atomic<unsigned> tempCount{0};

int CreateTempBeside(const std::string& path, std::string& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = ParentOf(path) + "/." + NameOf(path) + "." + std::to_string(::getpid()) + "-" +
               std::to_string(tempCount.fetch_add(1)) + ".tmp";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

std::string Describe(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= std::size_t(n);
    }
    return true;
}

// Writes and syncs a new temp file beside `path`; the caller renames it into place.
bool WriteSyncedTemp(const std::string& path, std::string_view data, std::string& temp, std::string& error) {
    const int fd = CreateTempBeside(path, temp);
    if (fd < 0) {
        error = Describe("cannot create", temp);
        return false;
    }
    bool ok = WriteAll(fd, data);
    if (!ok) error = Describe("cannot write", temp);
    if (ok && ::fsync(fd) != 0) {
        error = Describe("cannot sync", temp);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = Describe("cannot close", temp);
        ok = false;
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Some file systems refuse fsync on folders (EINVAL); the rename is then as
    // durable as that file system allows, which is all we can do.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

// Keeps the current content under backupPath as a file of its own. A hard link
// would be cheaper, but a kill between linking and replacing the main file leaves
// both names on one file, and then one damage takes both.
void KeepBackup(const std::string& path, const std::string& backupPath) {
    std::string content, temp, ignored;
    if (ReadWholeFile(path, content, std::size_t(1) << 30) != ReadStatus::Ok) return;
    if (!WriteSyncedTemp(backupPath, content, temp, ignored)) return;
    if (::rename(temp.c_str(), backupPath.c_str()) != 0) ::unlink(temp.c_str());
}

}  // namespace

ReadStatus ReadWholeFile(const std::string& path, std::string& out, std::size_t maxBytes, std::string* why,
                         Links links) {
    out.clear();
    auto status = [&](ReadStatus s, const std::string& reason) {
        if (why) *why = reason;
        return s;
    };
    // The kind of file is checked before it is opened: opening a FIFO waits for a
    // writer, and opening a device can do things of its own.
    struct stat st {};
    const int statResult = links == Links::Refuse ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st);
    if (statResult != 0)
        return errno == ENOENT ? status(ReadStatus::Missing, "no such file")
                               : status(ReadStatus::Failed, std::strerror(errno));
    if (S_ISLNK(st.st_mode)) return status(ReadStatus::NotAFile, "a symbolic link");
    if (!S_ISREG(st.st_mode)) return status(ReadStatus::NotAFile, "not a regular file");
    if (std::size_t(st.st_size) > maxBytes) return status(ReadStatus::TooLarge, "larger than expected");
    // O_NONBLOCK: should the name have become a FIFO since the check, the open
    // still returns at once (and fstat below refuses it).
    const int fd =
        ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0));
    if (fd < 0) {
        if (errno == ENOENT) return status(ReadStatus::Missing, "no such file");
        if (errno == ELOOP) return status(ReadStatus::NotAFile, "a symbolic link");
        return status(ReadStatus::Failed, std::strerror(errno));
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return status(ReadStatus::NotAFile, "not a regular file");
    }
    if (std::size_t(st.st_size) > maxBytes) {
        ::close(fd);
        return status(ReadStatus::TooLarge, "larger than expected");
    }
    out.resize(std::size_t(st.st_size));
    std::size_t got = 0;
    while (true) {
        if (got == out.size()) {
            if (out.size() >= maxBytes + 1) break;
            out.resize(std::min(out.size() + 4096, maxBytes + 1));  // the file may have grown since fstat
        }
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            const std::string reason = std::strerror(errno);
            ::close(fd);
            out.clear();
            return status(ReadStatus::Failed, reason);
        }
        if (n == 0) break;
        got += std::size_t(n);
    }
    ::close(fd);
    out.resize(got);
    if (got > maxBytes) {
        out.clear();
        return status(ReadStatus::TooLarge, "larger than expected");
    }
    return ReadStatus::Ok;
}

bool WriteFileAtomically(const std::string& path, std::string_view data, const std::string& backupPath,
                         std::string& error) {
    std::string temp;
    if (!WriteSyncedTemp(path, data, temp, error)) return false;
    if (!backupPath.empty() && FileExists(path)) KeepBackup(path, backupPath);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = Describe("cannot rename into", path);
        ::unlink(temp.c_str());
        return false;
    }
    if (!SyncFolder(ParentOf(path))) {
        error = Describe("cannot sync folder of", path);
        return false;
    }
    return true;
}

bool WriteNewFile(const std::string& path, std::string_view data, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Describe("cannot create", path);
        return false;
    }
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    if (!ok) error = Describe("cannot write", path);
    if (::close(fd) != 0 && ok) {
        error = Describe("cannot close", path);
        ok = false;
    }
    // A half-written copy is worth nothing and the name is ours: it goes.
    if (!ok) ::unlink(path.c_str());
    if (ok) SyncFolder(ParentOf(path));
    return ok;
}

std::string MoveAside(const std::string& path, std::string_view suffix) {
    for (int n = 1; n < 10000; ++n) {
        const std::string target = path + std::string(suffix) + "-" + std::to_string(n);
        // link() fails on an existing name, so an earlier aside copy is never replaced.
        if (::link(path.c_str(), target.c_str()) == 0) {
            ::unlink(path.c_str());
            SyncFolder(ParentOf(path));
            return target;
        }
        if (errno == EEXIST) continue;
        if (errno == ENOENT) return {};
        // No hard links here: fall back to a rename onto a name checked to be free.
        if (FileExists(target)) continue;
        if (::rename(path.c_str(), target.c_str()) == 0) {
            SyncFolder(ParentOf(path));
            return target;
        }
        return {};
    }
    return {};
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool RemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool RemoveEmptyFolder(const std::string& path) {
    return ::rmdir(path.c_str()) == 0;
}

bool CreateFolders(const std::string& path) {
    if (path.empty()) return false;
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeUniqueFolder(const std::string& base, std::string_view prefix, std::string& made,
                      std::string& error) {
    made.clear();
    std::string pattern = base + "/" + std::string(prefix) + "XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        error = Describe("cannot make a folder in", base);
        return false;
    }
    made = pattern;
    return true;
}

bool IsWritableFolder(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // access() also reports read-only mounts (EROFS).
    return ::access(path.c_str(), W_OK | X_OK) == 0;
}

bool ListFiles(const std::string& folder, std::vector<std::string>& names, Links links) {
    names.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const std::string name = entry->d_name;
        struct stat st {};
        const std::string path = folder + "/" + name;
        const int result = links == Links::Refuse ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st);
        if (result == 0 && S_ISREG(st.st_mode)) names.push_back(name);
    }
    ::closedir(dir);
    return true;
}

}  // namespace ember::platform
