// The upgrade shop: purchases, refunds and refusals, what each entry shows, and
// the price file's limits.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/menus/UpgradePrices.h"
#include "game/menus/Upgrades.h"
#include "tests/game/flow/GameFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

using Type = Upgrades::UpgradeType;

// Runs the shop against short price lists, so each expected balance can be worked out by hand. The
// shared loop writes a list to every entry, the refund included, so the refund's single fee has to
// be set after it. The window is opened last, with the prices in place.
struct Shop : GameFixture {
    static constexpr int32_t kFee = 7;
    void SetUp() override {
        GameFixture::SetUp();
        // Small lists of their own, so the arithmetic below reads plainly.
        for (Upgrades* u : gm->UpgradeButtons) u->MobilePrice = {10, 20, 40};
        entry(Type::Refund)->MobilePrice = {kFee};
        gm->ClickUpgradeButton();
    }
    // Finds the entry by its type, not its position in the list. The tests dereference the result
    // at once, so every type they ask for must be present in UpgradeButtons.
    Upgrades* entry(Type t) const {
        for (Upgrades* u : gm->UpgradeButtons)
            if (u->upType == t) return u;
        return nullptr;
    }
    // Select has to come first: Upgrade takes no argument and works on the entry already chosen.
    // An entry at its maximum does not replace the earlier choice, so calling this for one would
    // leave Upgrade with the previous entry.
    void Buy(Type t) {
        entry(t)->Select();
        gm->Upgrade();
    }
    // Looks at the whole hierarchy, so the button also counts as hidden while the window around it
    // is closed.
    bool BuyShown() const { return gm->BuyButton->activeInHierarchy(); }
};

// Levels count per entry: two Hearts cost 10 and 20, and Special then starts at its own first
// price of 10, leaving 60. The refund takes its fee of 7 and returns all 40, ending at 93, and
// puts each stat back to its level-zero value: 3 hearts, 1 power, 0 special, 0 flying.
TEST_F(Shop, PurchasesCostTheirPricesInTurnAndTheRefundGivesThemBack) {
    gm->gemData = 100;
    Buy(Type::Heart);
    Buy(Type::Heart);
    EXPECT_EQ(gm->healthData, 5);
    EXPECT_EQ(gm->gemData, 100 - 10 - 20);
    Buy(Type::Special);
    EXPECT_EQ(gm->specialData, 1);
    EXPECT_EQ(gm->gemData, 60);
    EXPECT_EQ(gm->gemCurrencyText->text, "60");
    EXPECT_EQ(entry(Type::Heart)->Level->text, "Level 2");
    // The figure follows the hearts at once.
    EXPECT_FALSE(gm->mainMenuDidoredHat->activeSelf());

    Buy(Type::Refund);
    EXPECT_EQ(gm->gemData, 60 - kFee + 10 + 20 + 10);
    EXPECT_EQ(gm->healthData, 3);
    EXPECT_EQ(gm->powerData, 1);
    EXPECT_EQ(gm->specialData, 0);
    EXPECT_EQ(gm->flyingData, 0);
    EXPECT_EQ(entry(Type::Heart)->Info->text, "Refund Complete");
    // A completed refund drops the selection, whereas a refused purchase keeps it.
    EXPECT_EQ(gm->SelectedUpgrade, nullptr);
    EXPECT_FALSE(BuyShown());
}

// The fee is charged even when no level is returned: 50 becomes 43.
TEST_F(Shop, ARefundWithNothingBoughtCostsItsFee) {
    gm->gemData = 50;
    Buy(Type::Refund);
    EXPECT_EQ(gm->gemData, 50 - kFee);
}

TEST_F(Shop, TooFewGemsAreRefusedWithTheLowGemSound) {
    // Attack and the refund are each one gem short, 9 against 10 and 6 against 7, which pins the
    // exact boundary.
    struct Case {
        Type type;
        int32_t gems;
    } cases[] = {{Type::Attack, 9}, {Type::Flying, 0}, {Type::Refund, kFee - 1}};
    for (const Case& c : cases) {
        gm->gemData = c.gems;
        gm->healthData = 4;  // something the refund would give back
        // The recorded sounds are compared as a whole list, so those of the previous case must go
        // first.
        mixer->ClearRecentSounds();
        Buy(c.type);
        EXPECT_EQ(gm->gemData, c.gems);
        EXPECT_EQ(gm->healthData, 4);
        EXPECT_EQ(gm->powerData, 1);
        EXPECT_EQ(gm->flyingData, 0);
        EXPECT_EQ(mixer->RecentSounds(), std::vector<std::string>{"Sfx_Gem@0.25"});
        // The refused entry stays chosen, ready for a second try.
        EXPECT_EQ(gm->SelectedUpgrade, entry(c.type));
    }
}

TEST_F(Shop, EntryOutlineLightsWithExactlyTheNextPrice) {
    for (auto [gems, lit] : {std::pair{19, false}, std::pair{20, true}}) {
        gm->gemData = gems;
        gm->powerData = 2;  // Attack at level 1: the next price is 20
        // The stats were written directly, so the entry has to be refreshed before its outline is
        // read.
        entry(Type::Attack)->SetUpgrade();
        EXPECT_EQ(entry(Type::Attack)->OutLine->activeSelf(), lit) << gems;
    }
}

TEST_F(Shop, AnEntryAtItsMaximumOffersNothing) {
    // Plenty of gems, so a dark outline can only come from the maximum and not from the price.
    gm->gemData = 1000;
    // Three levels bought from a list of three prices leaves no next price.
    gm->flyingData = 3;
    Upgrades* fly = entry(Type::Flying);
    Upgrades* heart = entry(Type::Heart);
    heart->MobilePrice = {};  // an empty list is at its maximum from the start
    // Opening the window again redraws the entries with the values just changed.
    gm->ClickUpgradeButton();
    for (Upgrades* u : {fly, heart}) {
        EXPECT_EQ(u->Level->text, "Level Max");
        EXPECT_FALSE(u->OutLine->activeSelf());
    }
    // Choosing a purchasable entry first makes Buy visible, so its disappearance below is the work
    // of selecting the maxed one.
    entry(Type::Attack)->Select();
    ASSERT_TRUE(BuyShown());
    fly->Select();
    EXPECT_EQ(fly->PriceText->text, "-");
    EXPECT_FALSE(BuyShown());
    // The entry chosen before stays chosen, but Buy is gone until another is picked.
    EXPECT_EQ(gm->SelectedUpgrade, entry(Type::Attack));
}

// A price stays blank until its entry is selected.
TEST_F(Shop, FreshProgressStartsEveryEntryAtLevelZero) {
    for (Type t : {Type::Heart, Type::Attack, Type::Special, Type::Flying}) {
        EXPECT_EQ(entry(t)->currentLevel, 0);
        EXPECT_EQ(entry(t)->Level->text, "Level 0");
        EXPECT_EQ(entry(t)->PriceText->text, "");
    }
    EXPECT_EQ(entry(Type::Heart)->Info->text, "Please select an upgrade.");
    entry(Type::Heart)->Select();
    EXPECT_EQ(entry(Type::Heart)->PriceText->text, "10");
    EXPECT_TRUE(entry(Type::Heart)->GemImage->activeSelf());
}

// ---- the price file ----

struct PriceCase {
    const char* name;
    const char* text;
    // Empty: loads without a warning.
    const char* warning;
};

class PriceFile : public ::testing::TestWithParam<PriceCase> {};

// A faulty file must give exactly one warning, holding both the file name and the case's fragment.
// An empty fragment takes the success branch, which expects Heart to be 1, 2, so any further valid
// case needs that same list.
TEST_P(PriceFile, NamesTheFieldAndTheLimitOfAFault) {
    const PriceCase& c = GetParam();
    ember::Log::StartCapture();
    UpgradePrices p;
    p.LoadText(c.text, "up.json");
    const std::vector<std::string> warnings = ember::Log::StopCapture();
    if (!*c.warning) {
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        EXPECT_EQ(p.Of(Type::Heart), (std::vector<int32_t>{1, 2}));
        return;
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("up.json"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
}

// Adjacent string literals join, so a case only spells out Heart and borrows the rest. Cases with
// a fault in another list write out all five.
#define GOOD_REST "\"Attack\": [1], \"Special\": [1], \"Flying\": [1, 2, 3], \"Refund\": [0]"
// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PriceFile,
    ::testing::Values(
        PriceCase{"good", "{\"Heart\": [1, 2], " GOOD_REST "}", ""},
        PriceCase{"negative", "{\"Heart\": [1, -2], " GOOD_REST "}",
                  "\"Heart\" [1] is number -2, not a whole number in 1..1000000"},
        PriceCase{"tooDear", "{\"Heart\": [1, 1000001], " GOOD_REST "}", "in 1..1000000"},
        PriceCase{"fraction", "{\"Heart\": [1.5], " GOOD_REST "}", "not a whole number"},
        PriceCase{"notList", "{\"Heart\": 5, " GOOD_REST "}", "\"Heart\" is number 5, not a list"},
        PriceCase{"missing", "{" GOOD_REST "}", "\"Heart\" is missing"},
        PriceCase{"fourFlights",
                  "{\"Heart\": [1], \"Attack\": [1], \"Special\": [1], \"Flying\": [1, 2, 3, 4], "
                  "\"Refund\": [0]}",
                  "\"Flying\" has 4 prices, more than the limit of 3"},
        PriceCase{"twoFees",
                  "{\"Heart\": [1], \"Attack\": [1], \"Special\": [1], \"Flying\": [1], "
                  "\"Refund\": [1, 2]}",
                  "\"Refund\" has 2 prices, not exactly 1"},
        PriceCase{"notJson", "[1, 2", "nothing can be bought"}),
    [](const auto& info) { return std::string(info.param.name); });
#undef GOOD_REST

TEST(ShippedPrices, LoadWithoutAWarning) {
    ember::Log::StartCapture();
    UpgradePrices p;
    ASSERT_TRUE(p.LoadDefault());
    EXPECT_EQ(ember::Log::StopCapture(), std::vector<std::string>{});
    // The figure tells 3 to 7 hearts apart: four Heart levels.
    EXPECT_EQ(p.Of(Type::Heart).size(), 4u);
    // The loader accepts exactly one refund fee.
    EXPECT_EQ(p.Of(Type::Refund).size(), 1u);
}

}  // namespace
