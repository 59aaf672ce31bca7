// POSIX file calls behind Platform.h: durable replace, move aside, folder checks.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// Temp files start with a dot so that folder listings (the cloud folder) skip them.
std::string TempNameFor(const std::string& path) {
    return ParentOf(path) + "/." + NameOf(path) + ".tmp";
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

// Writes and syncs a new file; the caller renames it into place.
bool WriteSynced(const std::string& path, std::string_view data, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Describe("cannot create", path);
        return false;
    }
    bool ok = WriteAll(fd, data);
    if (!ok) error = Describe("cannot write", path);
    if (ok && ::fsync(fd) != 0) {
        error = Describe("cannot sync", path);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = Describe("cannot close", path);
        ok = false;
    }
    if (!ok) ::unlink(path.c_str());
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

// Keeps the current file reachable under backupPath. A hard link costs nothing
// and is atomic; file systems without links get a synced copy instead.
void KeepBackup(const std::string& path, const std::string& backupPath) {
    const std::string temp = TempNameFor(backupPath);
    ::unlink(temp.c_str());
    if (::link(path.c_str(), temp.c_str()) != 0) {
        std::string content, ignored;
        if (ReadWholeFile(path, content, std::size_t(1) << 30) != ReadStatus::Ok) return;
        if (!WriteSynced(temp, content, ignored)) return;
    }
    if (::rename(temp.c_str(), backupPath.c_str()) != 0) ::unlink(temp.c_str());
}

}  // namespace

ReadStatus ReadWholeFile(const std::string& path, std::string& out, std::size_t maxBytes) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || std::size_t(st.st_size) > maxBytes) {
        ::close(fd);
        return ReadStatus::Failed;
    }
    out.resize(std::size_t(st.st_size));
    std::size_t got = 0;
    while (true) {
        if (got == out.size()) {
            if (out.size() >= maxBytes + 1) break;
            out.resize(out.size() + 4096);  // the file may have grown since fstat
        }
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            out.clear();
            return ReadStatus::Failed;
        }
        if (n == 0) break;
        got += std::size_t(n);
    }
    ::close(fd);
    out.resize(got);
    if (got > maxBytes) {
        out.clear();
        return ReadStatus::Failed;
    }
    return ReadStatus::Ok;
}

bool WriteFileAtomically(const std::string& path, std::string_view data, const std::string& backupPath,
                         std::string& error) {
    const std::string temp = TempNameFor(path);
    if (!WriteSynced(temp, data, error)) return false;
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

bool IsWritableFolder(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // access() also reports read-only mounts (EROFS).
    return ::access(path.c_str(), W_OK | X_OK) == 0;
}

bool ListFiles(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const std::string name = entry->d_name;
        struct stat st {};
        if (::stat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
    }
    ::closedir(dir);
    return true;
}

}  // namespace ember::platform
