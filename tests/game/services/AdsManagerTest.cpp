// The rewarded action's daily count: kept per local day in the settings store,
// and counted for the results' doubling too.
#include <gtest/gtest.h>

#include "game/meta/AdsManager.h"
#include "tests/game/services/ServicesFixture.h"

namespace emberstep::testing {
namespace {

using AdsManagerTest = ServicesFixture;

TEST_F(AdsManagerTest, TheDailyCountStartsAgainOnANewLocalDay) {
    ember::SettingsStore& store = services().settings();
    ASSERT_NE(AdsManager::instance, nullptr);
    EXPECT_EQ(store.GetString(settings_key::LastDate), "20261225") << "a first start dates the count";
    EXPECT_EQ(AdsManager::instance->DailyAdCount, 0);

    int paid = 0;
    AdsManager::instance->ShowRewardedAd([&] { ++paid; });
    AdsManager::instance->ShowRewardedAd({});  // no callback still counts
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(store.GetInt(settings_key::DailyAdCount), 2);
    EXPECT_FALSE(AdsManager::instance->OnSuccess) << "the request's callbacks go once it is granted";

    Open();  // the same day
    EXPECT_EQ(AdsManager::instance->DailyAdCount, 2);

    ember::App::Instance().SetClock([] { return Noon(2026, 12, 26); });
    Open();
    EXPECT_EQ(AdsManager::instance->DailyAdCount, 0);
    EXPECT_EQ(services().settings().GetString(settings_key::LastDate), "20261226");
    EXPECT_EQ(services().settings().GetInt(settings_key::DailyAdCount), 0);
}

TEST_F(AdsManagerTest, TheResultsDoublingIsARewardedAction) {
    gm->RunGems = 60;
    gm->ResultUI->SetActive(true);
    gm->DoubleMoneyButton->SetActive(true);
    gm->ClickDoubleMoneyButton();
    EXPECT_EQ(gm->RunGems, 120);
    EXPECT_EQ(AdsManager::instance->DailyAdCount, 1);
    gm->ClickDoubleMoneyButton();  // the offer has hidden itself
    EXPECT_EQ(gm->RunGems, 120);
    EXPECT_EQ(AdsManager::instance->DailyAdCount, 1);
}

}  // namespace
}  // namespace emberstep::testing
