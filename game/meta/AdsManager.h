#pragma once
// The one place rewarded actions are granted. The game shows nothing before a
// reward: it is granted at once, and the day's count of granted rewards is kept
// in the settings store beside the record.
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"

namespace emberstep {

class AdsManager : public ember::Component {
public:
    using Callback = std::function<void()>;

    static AdsManager* instance;

    // The callbacks of the request in progress (cleared once it is granted).
    Callback OnSuccess;
    Callback OnNetworkNotConnected;
    Callback OnAdLimitReached;
    // Rewards granted on the local day stored under "LastDate".
    int32_t DailyAdCount = 0;

    ~AdsManager() override;
    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

    // Grants the reward before returning: `success` has run by then. The failure
    // callbacks are kept for the caller's sake; nothing here can fail.
    void ShowRewardedAd(Callback success, Callback noNetwork = {}, Callback adLimitReached = {});
    // A new local day starts a new count; the count itself is read back either way.
    void CheckDailyReset();
    void GiveReward();

    // The date the count belongs to, as stored.
    std::string LastDate() const;
    void DumpState(nlohmann::json& out) const;
};

}  // namespace emberstep
