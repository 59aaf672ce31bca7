// libFuzzer target: the stored record. Any bytes under the record's key must
// either read as a record the live fields can take (every star count, upgrade
// level, wallet and colour in range, and storable again unchanged), or be kept
// aside byte for byte before anything could save over them.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/Platform.h"
#include "engine/services/SaveSerializer.h"
#include "engine/services/SettingsStore.h"
#include "game/flow/ColorPalette.h"
#include "game/meta/SaveData.h"

namespace {

using emberstep::SaveData;

std::string gFolder;

// Removes what the previous input left: the store's own files and the copies kept aside.
void ClearFolder() {
    for (const std::string& name : ember::SettingsStore::OwnFileNames())
        ember::platform::RemoveFile(gFolder + "/" + name);
    std::vector<std::string> names;
    ember::platform::ListFiles(gFolder, names);
    for (const std::string& name : names)
        if (name.rfind(SaveData::SaveFileName, 0) == 0) ember::platform::RemoveFile(gFolder + "/" + name);
}

void RemoveFolder() {
    ClearFolder();
    ::rmdir(gFolder.c_str());
}

const std::string& Folder() {
    if (gFolder.empty()) {
        char name[] = "/tmp/emberstep-save-fuzz-XXXXXX";
        if (!::mkdtemp(name)) std::abort();
        gFolder = name;
        std::atexit(RemoveFolder);
        ember::Log::SetQuiet(true);
    }
    return gFolder;
}

void CheckUsable(const SaveData& d) {
    if (d.Obs_starDatas.size() != SaveData::kStarSlots) std::abort();
    for (int32_t s : d.Obs_starDatas)
        if (s < 0 || s > SaveData::kMaxStars) std::abort();
    if (d.Obs_gemData < 0 || d.Obs_stageData < SaveData::kFirstStage) std::abort();
    if (d.Obs_healthData < SaveData::kFirstHealth || d.Obs_powerData < SaveData::kFirstPower) std::abort();
    if (d.Obs_specialData < 0 || d.Obs_flyingData < 0) std::abort();
    const auto first = emberstep::ColorPalette::kNames.begin();
    const auto last = first + emberstep::ColorPalette::kThemeCount;
    if (std::find(first, last, std::string_view(d.playerColorData)) == last) std::abort();
    if (std::find(first, last, std::string_view(d.enemyColorData)) == last) std::abort();
    // A mended record is one the game could have written: it stores and reads back as it is.
    SaveData back;
    if (!ember::FromJsonText(ember::ToJsonText(d), back) || !(back == d)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string& folder = Folder();
    // Most inputs read as a record of some kind: those are checked in memory,
    // fast; the settings folder (slow, synced writes) is for the rest.
    {
        SaveData record;
        std::vector<std::string> repairs;
        if (emberstep::DecodeSaveRecord(text, record, repairs)) {
            CheckUsable(record);
            return 0;
        }
    }
    ClearFolder();
    {
        ember::SettingsStore store(folder);
        store.SetString(SaveData::SaveFileName, text);
        if (!store.Save()) std::abort();
    }
    ember::SettingsStore store(folder);
    // What the settings file kept of the bytes (bad UTF-8 is replaced on writing).
    const std::string stored = store.GetString(SaveData::SaveFileName);
    ember::SaveSerializer serializer(store);
    SaveData record;
    std::vector<std::string> repairs;
    const auto outcome = serializer.LoadKeepingDamaged(
        SaveData::SaveFileName, record,
        [&](std::string_view t, SaveData& out) { return emberstep::DecodeSaveRecord(t, out, repairs); });
    using Outcome = ember::SaveSerializer::LoadOutcome;
    if (outcome == Outcome::Loaded || outcome == Outcome::FromBackup) {
        CheckUsable(record);
        return 0;
    }
    if (outcome != Outcome::Unreadable) std::abort();
    // The damaged entry was kept aside, exactly as it was stored.
    std::vector<std::string> names;
    ember::platform::ListFiles(folder, names);
    int aside = 0;
    for (const std::string& name : names) {
        if (name.rfind(SaveData::SaveFileName, 0) != 0) continue;
        ++aside;
        std::string copy;
        if (ember::platform::ReadWholeFile(folder + "/" + name, copy, std::size_t(64) << 20) !=
                ember::platform::ReadStatus::Ok ||
            copy != stored)
            std::abort();
    }
    if (aside != 1 || serializer.held(SaveData::SaveFileName)) std::abort();
    return 0;
}
