#pragma once
// The cloud folders a player can pick in the options without typing: none, the
// folder already in use (or named on the command line), and a folder of the game
// inside each sync client's folder found in the player's home folder.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace emberstep {

class CloudFolderChoices {
public:
    // The folder the game keeps inside a sync client's folder; the only folder it may make.
    static constexpr const char* kGameFolder = "Emberstep";
    // The sync clients' folders, as their clients name them in the home folder.
    static constexpr std::array<const char*, 7> kSyncClients = {
        "Dropbox", "Nextcloud", "ownCloud", "OneDrive", "Sync", "Google Drive", "pCloudDrive"};

    // A folder the settings may name: an absolute path without control characters.
    static bool IsUsablePath(std::string_view path);

    // Where the player's home folder is found ($HOME unless set otherwise); an empty
    // result offers no sync folders. An empty function brings $HOME back.
    static void SetHomeLookup(std::function<std::string()> lookup);
    static std::string Home();

    // In the order a press steps through them: "" (none), `kept` when set, then the
    // game's folder in each sync client's folder that is a real folder of the home.
    static std::vector<std::string> List(const std::string& kept);
    // The choice `step` places after `current` (before it for a negative step).
    static std::string Step(const std::vector<std::string>& choices, const std::string& current, int step);
    // True when `path` is the game's folder in one of the sync clients' folders.
    static bool IsSyncChoice(const std::string& path);
    // Makes the game's folder of a sync choice when it is not there yet. False with a
    // reason when it cannot be made or something that is not a folder has that name.
    static bool Prepare(const std::string& path, std::string& error);
};

}  // namespace emberstep
