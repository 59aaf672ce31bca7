/*
 * Ties the settings store, the save serialiser and the cloud store into one lifetime. Construction
 * opens the settings, hands them to the other two and registers the cloud store with the App;
 * destruction undoes this in reverse, then clears a temporary folder. Each frame's PreUpdate hands
 * out finished cloud work.
 */
#include "engine/services/Services.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/services/App.h"
#include "engine/services/FolderCloudStore.h"
#include "engine/services/Platform.h"

namespace ember {

Services::Services(std::string folder, bool temporary, std::chrono::milliseconds lockWait)
    : folder_(std::move(folder)),
      temporary_(temporary),
      settings_(std::make_unique<SettingsStore>(folder_, lockWait)),
      serializer_(*settings_),
      cloud_(std::make_unique<FolderCloudStore>(*settings_)) {
    App::Instance().SetCloudStore(cloud_.get());
}

Services::~Services() {
    // The App drops its pointer before the cloud store is freed, and the cloud store goes before
    // the settings it was built on. The settings close before the files are removed, because their
    // destructor may still write and holds the folder's lock.
    App::Instance().SetCloudStore(nullptr);
    cloud_.reset();
    if (settings_) settings_->Flush();
    settings_.reset();
    if (temporary_) {
        // Only what the game put there goes: whatever else is found in the folder
        // was put there by someone else, so the folder stays with it.
        for (const std::string& name : SettingsStore::OwnFileNames())
            platform::RemoveFile(folder_ + "/" + name);
        for (const std::string& name : ownFiles_) platform::RemoveFile(folder_ + "/" + name);
        if (!platform::RemoveEmptyFolder(folder_))
            Log::Warning("settings: the private folder " + folder_ +
                         " holds files the game did not make; left");
    }
}

void Services::AddOwnFile(std::string name) {
    // The destructor appends these names to the folder path, so one such as "../x" would delete
    // outside it.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return;
    for (const std::string& n : ownFiles_)
        if (n == name) return;
    ownFiles_.push_back(std::move(name));
}

void Services::PreUpdate(Scene&) {
    cloud_->DeliverCompletions();
}

bool Services::MakeTemporaryFolder(std::string& folder, std::string& error) {
    folder.clear();
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        error = "no temporary folder: " + ec.message();
        return false;
    }
    return platform::MakeUniqueFolder(base.string(), "emberstep-", folder, error);
}

}  // namespace ember
