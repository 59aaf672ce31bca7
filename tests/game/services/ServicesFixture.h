#pragma once
// The real game scene, headless, with a settings folder and a cloud folder of
// its own, so saving, loading and the cloud copy reach real files.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/Mixer.h"
#include "engine/audio/Vibrator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/services/App.h"
#include "engine/services/FolderCloudStore.h"
#include "engine/services/Services.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameManager.h"
#include "game/meta/SaveData.h"

namespace emberstep::testing {

inline std::filesystem::path TestFolder(const std::string& name) {
    const char* base = std::getenv("EMBERSTEP_TEST_TMP");
    const std::filesystem::path dir = std::filesystem::path(base ? base : "/tmp") / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A moment at noon of a day, so the local date is that day in any time zone
// within twelve hours of UTC.
inline std::chrono::system_clock::time_point Noon(int year, unsigned month, unsigned day) {
    using namespace std::chrono;
    return sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}} + hours{12};
}

struct ServicesFixture : ::testing::Test {
    static constexpr float kDt = 1.0f / 121.0f;

    std::filesystem::path home, cloud;
    std::unique_ptr<ember::Scene> scene;
    GameManager* gm = nullptr;

    void SetUp() override {
        ember::Log::SetQuiet(true);
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        home = TestFolder("services_home_" + name);
        cloud = TestFolder("services_cloud_" + name);
        ember::App::Instance().SetClock([] { return Noon(2026, 12, 25); });
        ember::App::Instance().SetNetworkReachableOverride(std::nullopt);
        Open();
    }
    void TearDown() override {
        scene.reset();
        ember::App::Instance().SetClock({});
    }

    // A game started on the fixture's folders; a second call is a restart.
    void Open() {
        scene.reset();
        scene = std::make_unique<ember::Scene>();
        ember::MixerDef def;
        def.device = ember::MixerDef::Device::Null;
        scene->AddSystem<ember::Mixer>(def);
        scene->AddSystem<ember::Vibrator>(false);
        auto* services = scene->AddSystem<ember::Services>(home.string());
        services->settings().SetString(ember::FolderCloudStore::kFolderSetting, cloud.string());
        scene->random.Seed(7);
        RegisterGameScenes(*scene);
        scene->LoadSceneNow(0);
        gm = GameManager::instance;
        ASSERT_NE(gm, nullptr);
    }

    ember::Services& services() { return *ember::Services::Of(*scene); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene->Frame(kDt);
    }
    void Seconds(float s) { Frames(int(s * 121.0f + 0.5f)); }
    // The record as the settings store holds it now.
    SaveData Stored() {
        SaveData stored;
        EXPECT_TRUE(services().serializer().Load(SaveData::SaveFileName, stored));
        return stored;
    }
};

}  // namespace emberstep::testing
