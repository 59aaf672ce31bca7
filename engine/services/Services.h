#pragma once
// The services that outlive scene reloads, reachable from the scene: the settings
// store with its save serialiser, the cloud store (whose completions are delivered
// on the main thread at the start of each frame) and the localised texts.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/services/CloudStore.h"
#include "engine/services/Localization.h"
#include "engine/services/SaveSerializer.h"
#include "engine/services/SettingsStore.h"

namespace ember {

class Services : public SceneSystem {
public:
    // `folder` holds the settings file; the cloud folder is read from the "CloudFolder" setting.
    // A temporary folder (one MakeTemporaryFolder made) is cleared again with the
    // services: the settings files by name, then the folder if nothing else is in it.
    // The settings store waits up to `lockWait` for another game to give the folder up.
    explicit Services(std::string folder, bool temporary = false, std::chrono::milliseconds lockWait = {});
    ~Services() override;

    static Services* Of(const Scene& scene) { return scene.GetSystem<Services>(); }

    SettingsStore& settings() { return *settings_; }
    SaveSerializer& serializer() { return serializer_; }
    CloudStore& cloud() { return *cloud_; }
    Localization& localization() { return Localization::Main(); }
    const std::string& folder() const { return folder_; }

    void PreUpdate(Scene&) override;

    // Names a file the game writes into the folder beside the settings (a plain file
    // name), so that a temporary folder is cleared of it too.
    void AddOwnFile(std::string name);

    // A fresh private folder, in the system's temporary folder, for runs that must
    // not read or change the player's data. False with a reason when none can be made.
    static bool MakeTemporaryFolder(std::string& folder, std::string& error);

private:
    std::string folder_;
    bool temporary_ = false;
    std::vector<std::string> ownFiles_;
    std::unique_ptr<SettingsStore> settings_;
    SaveSerializer serializer_;
    std::unique_ptr<CloudStore> cloud_;
};

}  // namespace ember
