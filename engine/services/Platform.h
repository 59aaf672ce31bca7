#pragma once
// The few calls that differ between operating systems. Each group is implemented
// in one file (PosixFiles.cpp, PosixOpenUrl.cpp, PosixLocalTime.cpp) so that a
// Windows or phone build replaces those files and nothing else.
#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace ember::platform {

enum class ReadStatus { Ok, Missing, Failed };

// Reads a whole file. Files larger than maxBytes count as Failed: nothing we
// write gets that large, so such a file is not ours.
ReadStatus ReadWholeFile(const std::string& path, std::string& out, std::size_t maxBytes);

// Replaces `path` so that a crash at any moment leaves either the old or the new
// content under that name: the data goes to a hidden temp file beside it, is
// flushed and synced, then renamed over `path`, and the folder is synced so the
// rename itself survives a power cut. When `backupPath` is not empty the previous
// file stays reachable under that name (a hard link, or a copy where links are
// not supported) before the rename.
bool WriteFileAtomically(const std::string& path, std::string_view data, const std::string& backupPath,
                         std::string& error);

// Moves a file out of the way under `path + suffix + "-<n>"`, never replacing an
// existing file. Returns the new name, or an empty string when it could not move.
std::string MoveAside(const std::string& path, std::string_view suffix);

bool FileExists(const std::string& path);
bool RemoveFile(const std::string& path);
// Creates the folder and its parents; true when it exists afterwards.
bool CreateFolders(const std::string& path);
// The folder exists and this process may create files in it.
bool IsWritableFolder(const std::string& path);
// Names of the regular files directly inside a folder (no dot-files).
bool ListFiles(const std::string& folder, std::vector<std::string>& names);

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
