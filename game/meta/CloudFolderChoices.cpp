/*
 * Builds the list of cloud folders on offer by looking at the disk, steps through that list, and
 * creates the chosen folder. SyncChoices is the shared base: List, IsSyncChoice and Prepare each
 * scan the home folder again through it, so they judge the disk as it is at that moment. Listing
 * creates nothing; only Prepare writes.
 */
#include "game/meta/CloudFolderChoices.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace emberstep {

namespace {

namespace fs = std::filesystem;

// A static inside the function is built on first use, so the lookup can be set from any start-up
// code whatever the initialisation order.
std::function<std::string()>& Lookup() {
    static std::function<std::string()> lookup;
    return lookup;
}

// A real folder, not a link to one: the game never follows a link out of the home.
bool IsRealFolder(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() == fs::file_type::directory;
}

// Absent, or a real folder.
bool IsFreeOrFolder(const fs::path& p) {
    std::error_code ec;
    const fs::file_type t = fs::symlink_status(p, ec).type();
    return t == fs::file_type::not_found || t == fs::file_type::directory;
}

std::vector<std::string> SyncChoices() {
    std::vector<std::string> out;
    const std::string home = CloudFolderChoices::Home();
    if (!CloudFolderChoices::IsUsablePath(home) || !IsRealFolder(home)) return out;
    for (const char* client : CloudFolderChoices::kSyncClients) {
        const fs::path folder = fs::path(home) / client;
        const fs::path game = folder / CloudFolderChoices::kGameFolder;
        // The game's folder may still be absent here; a file or a link with its name drops the
        // client from the list.
        if (IsRealFolder(folder) && IsFreeOrFolder(game)) out.push_back(game.string());
    }
    return out;
}

}  // namespace

bool CloudFolderChoices::IsUsablePath(std::string_view path) {
    bool plain = !path.empty() && path.front() == '/';
    // Read as unsigned, the bytes of a UTF-8 name are 0x80 or higher and pass; as signed values
    // they could be negative and fail the test.
    for (unsigned char ch : path) plain = plain && ch >= 0x20 && ch != 0x7f;
    return plain;
}

void CloudFolderChoices::SetHomeLookup(std::function<std::string()> lookup) {
    Lookup() = std::move(lookup);
}

std::string CloudFolderChoices::Home() {
    if (Lookup()) return Lookup()();
    const char* home = std::getenv("HOME");
    // getenv gives null when the variable is unset, and a string must not be built from null.
    return home ? home : "";
}

std::vector<std::string> CloudFolderChoices::List(const std::string& kept) {
    std::vector<std::string> out{""};
    const std::vector<std::string> sync = SyncChoices();
    // A kept folder that is also a sync choice is listed once, at its sync position.
    if (IsUsablePath(kept) && std::find(sync.begin(), sync.end(), kept) == sync.end()) out.push_back(kept);
    out.insert(out.end(), sync.begin(), sync.end());
    return out;
}

std::string CloudFolderChoices::Step(const std::vector<std::string>& choices, const std::string& current,
                                     int step) {
    if (choices.empty()) return "";
    const auto it = std::find(choices.begin(), choices.end(), current);
    // A folder not among the choices steps as if from "none".
    const long at = it == choices.end() ? 0 : long(it - choices.begin());
    const long n = long(choices.size());
    // The remainder of a negative number is negative in C++, so n is added before the second one:
    // with 3 choices, stepping -1 from 0 gives -1, then 2, the last entry.
    return choices[size_t(((at + step) % n + n) % n)];
}

bool CloudFolderChoices::IsSyncChoice(const std::string& path) {
    const std::vector<std::string> sync = SyncChoices();
    return std::find(sync.begin(), sync.end(), path) != sync.end();
}

bool CloudFolderChoices::Prepare(const std::string& path, std::string& error) {
    if (!IsSyncChoice(path)) {
        error = path + " is not the game's folder in a sync folder";
        return false;
    }
    // create_directory returns false without an error when the folder already exists, so the
    // second test decides whether that counts as success.
    std::error_code ec;
    // Only the last step is made: the client's folder must already be there.
    if (fs::create_directory(path, ec) || IsRealFolder(path)) return true;
    error =
        "cannot make " + path + (ec ? ": " + ec.message() : std::string(": something else has that name"));
    return false;
}

}  // namespace emberstep
