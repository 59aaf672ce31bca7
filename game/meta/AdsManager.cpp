/*
 * Grants each requested reward at once and keeps a per-day count in the settings store.
 * ShowRewardedAd stores the three callbacks and goes straight to GiveReward, which runs the
 * success callback, raises the count and writes it back. Awake publishes the instance and reads
 * the stored count through CheckDailyReset, so the count is loaded before the first reward adds to
 * it. Without services, rewards are still granted but the count lives only in memory.
 */
#include "game/meta/AdsManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/services/App.h"
#include "engine/services/Services.h"
#include "game/meta/SaveData.h"

namespace emberstep {

AdsManager* AdsManager::instance = nullptr;

// The pointer is cleared only while it still names this object, so a late teardown cannot wipe out
// a newer manager that has taken its place.
AdsManager::~AdsManager() {
    if (instance == this) instance = nullptr;
}

void AdsManager::Awake() {
    instance = this;
    CheckDailyReset();
}

void AdsManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AdsManager::ShowRewardedAd(Callback success, Callback noNetwork, Callback adLimitReached) {
    OnSuccess = std::move(success);
    OnNetworkNotConnected = std::move(noNetwork);
    OnAdLimitReached = std::move(adLimitReached);
    GiveReward();
}

void AdsManager::CheckDailyReset() {
    ember::Services* services = ember::Services::Of(scene());
    if (!services) {
        ember::Log::WarningOnce("AdsManager.store",
                                "AdsManager: no settings store; the daily count is not kept");
        return;
    }
    ember::SettingsStore& store = services->settings();
    const std::string today = ember::App::Instance().LocalDate();
    // A first run has no stored date, which also differs from today, so it starts at 0 through the
    // same branch.
    if (store.GetString(settings_key::LastDate) != today) {
        store.SetString(settings_key::LastDate, today);
        store.SetInt(settings_key::DailyAdCount, 0);
        store.Flush();
    }
    DailyAdCount = store.GetInt(settings_key::DailyAdCount, 0);
}

void AdsManager::GiveReward() {
    // Taken out first: a success callback may ask for the next reward itself.
    Callback success = std::move(OnSuccess);
    OnSuccess = {};
    // A nested request made by this callback counts itself before the outer one does, so two
    // rewards still raise the count by two.
    if (success) success();
    ++DailyAdCount;
    if (ember::Services* services = ember::Services::Of(scene())) {
        services->settings().SetInt(settings_key::DailyAdCount, DailyAdCount);
        services->settings().Flush();
    }
    OnNetworkNotConnected = {};
    OnAdLimitReached = {};
}

std::string AdsManager::LastDate() const {
    if (ember::Services* services = ember::Services::Of(scene()))
        return services->settings().GetString(settings_key::LastDate);
    return {};
}

void AdsManager::DumpState(nlohmann::json& out) const {
    nlohmann::json& a = out["ads"];
    a["DailyAdCount"] = DailyAdCount;
    a["LastDate"] = LastDate();
}

}  // namespace emberstep
