#pragma once
// The few calls that differ between operating systems. Each group is implemented
// in one file (PosixFiles.cpp, PosixFolderLock.cpp, PosixOpenUrl.cpp,
// PosixLocalTime.cpp) so that a Windows or phone build replaces those files and
// nothing else.
#include <chrono>
#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace ember::platform {

// Missing: no such name. NotAFile: a FIFO, device, folder or socket (refused
// before it is opened, so a FIFO cannot stall the game), or a symbolic link where
// links are refused. TooLarge: bigger than the caller's limit. Failed: the open or
// a read failed (permissions, I/O error).
enum class ReadStatus { Ok, Missing, NotAFile, TooLarge, Failed };

// Whether a path's last component may be a symbolic link. Folders that other
// programs fill (the cloud folder) refuse links so a link cannot reach files
// outside them.
enum class Links { Follow, Refuse };

// Reads a whole regular file. Files larger than maxBytes count as TooLarge: nothing
// we write gets that large, so such a file is not ours. `why`, when given, gets a
// short reason for any status but Ok.
ReadStatus ReadWholeFile(const std::string& path, std::string& out, std::size_t maxBytes,
                         std::string* why = nullptr, Links links = Links::Follow);

// Replaces `path` so that a crash at any moment leaves either the old or the new
// content under that name: the data goes to a hidden temp file beside it whose name
// no other save uses (so two writers never write into one file), is flushed and
// synced, then renamed over `path`, and the folder is synced so the rename itself
// survives a power cut. When `backupPath` is not empty the previous content is first
// copied there the same way: a copy, never a second name of the main file, so
// nothing that happens to one of them can happen to the other.
bool WriteFileAtomically(const std::string& path, std::string_view data, const std::string& backupPath,
                         std::string& error);

// Writes a new file under exactly `path`, flushed and synced, and fails (errno
// EEXIST) rather than replace or follow anything already there.
bool WriteNewFile(const std::string& path, std::string_view data, std::string& error);

// Moves a file out of the way under `path + suffix + "-<n>"`, never replacing an
// existing file. Returns the new name, or an empty string when it could not move.
std::string MoveAside(const std::string& path, std::string_view suffix);

bool FileExists(const std::string& path);
// Removes one file (or link, never what it points to); folders are left alone.
bool RemoveFile(const std::string& path);
// Removes a folder only when it is empty.
bool RemoveEmptyFolder(const std::string& path);
// Creates the folder and its parents; true when it exists afterwards.
bool CreateFolders(const std::string& path);
// Creates a new folder with a name no one else has, inside `base`, readable by this
// user only. False with a reason when it cannot be made.
bool MakeUniqueFolder(const std::string& base, std::string_view prefix, std::string& made,
                      std::string& error);
// The folder exists and this process may create files in it.
bool IsWritableFolder(const std::string& path);
// Names of the regular files directly inside a folder (no dot-files).
bool ListFiles(const std::string& folder, std::vector<std::string>& names, Links links = Links::Follow);

// An exclusive lock on a folder, kept through a lock file of that name inside it.
// It lasts until UnlockFolder or the end of the process, however the process ends,
// and two opens in one process exclude each other too. Busy: another holder kept it
// for all of `wait`; `detail` then names that holder's process when known.
enum class LockStatus { Locked, Busy, Failed };
LockStatus LockFolder(const std::string& folder, std::string_view lockName, std::chrono::milliseconds wait,
                      int& handle, std::string& detail);
void UnlockFolder(int handle);

// Launches the desktop's handler for a web address as a separate process, with the
// address passed as one argument (never through a shell). False when it could not start.
bool LaunchUrl(const std::string& url);

// Calendar date of a moment in the device's time zone.
struct CalendarDate {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
};
bool ToLocalDate(std::time_t moment, CalendarDate& out);

}  // namespace ember::platform
