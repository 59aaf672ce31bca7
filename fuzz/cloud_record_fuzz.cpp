// libFuzzer target: the cloud copy of the record, taken through the cloud
// window's own Load and confirm. Any bytes in the cloud entry either load as a
// record the live fields can take (every count in range, and stored locally as
// loaded), or are refused with the local progress, live and stored, untouched.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/audio/Mixer.h"
#include "engine/audio/Vibrator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/services/FolderCloudStore.h"
#include "engine/services/Platform.h"
#include "engine/services/SaveSerializer.h"
#include "engine/services/Services.h"
#include "game/flow/ColorPalette.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"
#include "game/meta/CloudManager.h"
#include "game/meta/SaveData.h"

namespace {

using emberstep::CloudFeature;
using emberstep::CloudManager;
using emberstep::GameManager;
using emberstep::SaveData;

struct World {
    std::string settingsFolder;
    std::string cloudFolder;
    ember::Scene scene;
    GameManager* gm = nullptr;
    CloudManager* cloud = nullptr;
    SaveData baseline;
};

// A folder in memory when there is one: every accepted record is saved, and saves are synced.
std::string MakeFolder(const char* name) {
    std::string base = ember::platform::IsWritableFolder("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string made, error;
    if (!ember::platform::MakeUniqueFolder(base, name, made, error)) std::abort();
    return made;
}

World& TheWorld() {
    static World* w = [] {
        ember::Log::SetQuiet(true);
        auto* world = new World;
        world->settingsFolder = MakeFolder("emberstep-cloud-fuzz-home-");
        world->cloudFolder = MakeFolder("emberstep-cloud-fuzz-cloud-");
        ember::Scene& s = world->scene;
        ember::MixerDef def;
        def.device = ember::MixerDef::Device::Null;
        s.AddSystem<ember::Mixer>(def);
        s.AddSystem<ember::Vibrator>(false);
        auto* services = s.AddSystem<ember::Services>(world->settingsFolder, true);
        services->settings().SetString(ember::FolderCloudStore::kFolderSetting, world->cloudFolder);
        emberstep::RegisterGameScenes(s);
        s.LoadSceneNow(0);
        world->gm = GameManager::instance;
        if (!world->gm || !world->gm->CloudUI) std::abort();
        // Progress that differs from a first launch in every kind of field.
        GameManager& gm = *world->gm;
        gm.gemData = 4321;
        gm.stageData = 7;
        gm.starDatas[0] = 3;
        gm.starDatas[5] = 2;
        gm.healthData = 5;
        gm.Subscribed = true;
        gm.playerColorData = "Green";
        gm.Save();
        world->baseline = *gm.MigrateData(false);
        gm.ClickCloudButton();
        world->cloud = gm.CloudUI->GetComponent<CloudManager>();
        s.Frame(1.0f / 121);
        return world;
    }();
    return *w;
}

SaveData Stored(ember::Scene& scene) {
    SaveData stored;
    if (!ember::Services::Of(scene)->serializer().Load(SaveData::SaveFileName, stored)) std::abort();
    return stored;
}

void CheckUsable(const SaveData& d) {
    if (d.Obs_starDatas.size() != SaveData::kStarSlots) std::abort();
    for (int32_t s : d.Obs_starDatas)
        if (s < 0 || s > SaveData::kMaxStars) std::abort();
    if (d.Obs_gemData < 0 || d.Obs_stageData < SaveData::kFirstStage) std::abort();
    if (d.Obs_healthData < SaveData::kFirstHealth || d.Obs_powerData < SaveData::kFirstPower) std::abort();
    if (d.Obs_specialData < 0 || d.Obs_flyingData < 0 || d.Obs_flyingData > SaveData::kMaxFlyingLevel)
        std::abort();
    const auto first = emberstep::ColorPalette::kNames.begin();
    const auto last = first + emberstep::ColorPalette::kThemeCount;
    if (std::find(first, last, std::string_view(d.playerColorData)) == last) std::abort();
    if (std::find(first, last, std::string_view(d.enemyColorData)) == last) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& w = TheWorld();
    GameManager& gm = *w.gm;
    CloudManager& cloud = *w.cloud;
    ember::CloudStore& store = ember::Services::Of(w.scene)->cloud();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!store.SetString(SaveData::SaveFileName, text)) std::abort();

    // Synchronised, as the window is after its Sync button.
    cloud.ClickCancelExcuteButton();
    cloud.CheckInternetConnection();
    if (!cloud.InternetConnection) std::abort();
    cloud.SyncComplete = true;
    cloud.UIUpdate();
    cloud.ClickLoadButton();
    cloud.ClickExcuteButton();

    const SaveData live = *gm.MigrateData(false);
    if (live == w.baseline) {
        // Refused (or a copy equal to ours): nothing stored changed either.
        if (!(Stored(w.scene) == w.baseline)) std::abort();
    } else {
        CheckUsable(live);
        if (!(Stored(w.scene) == live)) std::abort();
        // Back to the baseline for the next input.
        gm.MigrateData(true, &w.baseline);
        gm.Save();
        gm.CloudUI->SetActive(false);
        gm.CloudUI->SetActive(true);
    }
    return 0;
}
