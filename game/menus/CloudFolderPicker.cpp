/*
 * Steps the stored cloud folder setting through a list of choices and shows the result as the
 * button's caption. The setting is the only record of the current folder: Step writes it, and
 * Refresh reads it back through Current. The folder found at the first showing is held in kept_
 * and feeds the list of choices.
 */
#include "game/menus/CloudFolderPicker.h"

#include "engine/core/Log.h"
#include "engine/services/App.h"
#include "engine/services/FolderCloudStore.h"
#include "engine/services/Localization.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "game/meta/CloudFolderChoices.h"

namespace emberstep {

namespace {
constexpr const char* kNoneTerm = "Options/Cloud None";
constexpr const char* kOfflineTerm = "Options/Cloud Offline";  // {Folder}
}  // namespace

std::string CloudFolderPicker::Current() const {
    ember::Services* services = ember::Services::Of(scene());
    return services ? services->settings().GetString(ember::FolderCloudStore::kFolderSetting) : std::string();
}

void CloudFolderPicker::OnEnable() {
    // Read once only. Reading again at a later showing would replace the original folder with
    // whatever the player had stepped to, and the original would drop out of reach.
    if (!keptRead_) {
        kept_ = Current();
        keptRead_ = true;
    }
    Refresh();
}

bool CloudFolderPicker::OnMove(ember::NavDirection d) {
    // Left and right report true even while the button can't be used, so they are consumed without
    // a step; other directions report false.
    if (d != ember::NavDirection::Left && d != ember::NavDirection::Right) return false;
    if (IsInteractable()) Step(d == ember::NavDirection::Right ? 1 : -1);
    return true;
}

void CloudFolderPicker::Step(int step) {
    ember::Services* services = ember::Services::Of(scene());
    if (!services) return;
    const std::vector<std::string> choices = CloudFolderChoices::List(kept_);
    std::string next = CloudFolderChoices::Step(choices, Current(), step);
    std::string error;
    if (CloudFolderChoices::IsSyncChoice(next) && !CloudFolderChoices::Prepare(next, error)) {
        // Stored all the same: the cloud window shows it as out of reach.
        ember::Log::Warning("options: " + error);
    }
    ember::SettingsStore& store = services->settings();
    // No folder is stored as a missing key, not as an empty value.
    if (next.empty())
        store.DeleteKey(ember::FolderCloudStore::kFolderSetting);
    else
        store.SetString(ember::FolderCloudStore::kFolderSetting, next);
    // A failed write is only logged; the caption still follows the value now held in the settings
    // store.
    if (!store.Flush()) ember::Log::Warning("options: the cloud folder was not saved");
    Refresh();
}

void CloudFolderPicker::Refresh() {
    if (!caption) return;
    ember::Localization& loc = ember::Localization::Main();
    const std::string folder = Current();
    // The empty case is tested before the network, so the offline text appears only when there is
    // a folder to name in it.
    if (folder.empty())
        caption->SetText(loc.Get(kNoneTerm));
    else if (!ember::App::Instance().IsNetworkReachable())
        caption->SetText(loc.Get(kOfflineTerm, {{"Folder", folder}}));
    else
        caption->SetText(folder);
}

}  // namespace emberstep
