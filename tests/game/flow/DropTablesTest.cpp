// The drop tables: the odds of each kind over many seeded draws, by mode, level
// and the hero's health, and what one drop puts into the stage.
#include <algorithm>
#include <array>
#include <ostream>

#include "engine/render/ParticleSystem.h"
#include "game/player/Player.h"
#include "tests/game/world/WorldFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

// Shared by the drawing loops and by Shares, which divides by it; a loop with another number of
// draws would make every share wrong.
constexpr int kDraws = 30000;
// Far above the spread of 30000 fair draws (a standard deviation under 0.3 %).
constexpr double kOddsTolerance = 0.015;

struct OddsCase {
    const char* name;
    GameMode mode;
    int level;
    bool hurt;
    std::array<double, 3> odds;  // heart, mega gem, special
};

// GoogleTest finds this overload through the argument's type and prints the case's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const OddsCase& c, std::ostream* os) {
    *os << c.name;
}

// Two empty fixtures, so that boxes and enemies each get their own test body and their own table
// of cases.
class ObjectOdds : public WorldFixture, public ::testing::WithParamInterface<OddsCase> {};
class EnemyOdds : public WorldFixture, public ::testing::WithParamInterface<OddsCase> {};

// The cast to double comes before the division; dividing the integers would give 0 for every share
// below one.
std::array<double, 3> Shares(const std::array<int, 3>& counts) {
    return {double(counts[0]) / kDraws, double(counts[1]) / kDraws, double(counts[2]) / kDraws};
}

// Odds of 0 are checked exactly and the others within the tolerance: for 0.5 the share may lie
// between 0.485 and 0.515, which is 14550 to 15450 of 30000 draws.
void ExpectOdds(const std::array<int, 3>& counts, const std::array<double, 3>& odds) {
    const std::array<double, 3> s = Shares(counts);
    const char* names[] = {"heart", "mega gem", "special"};
    for (int k = 0; k < 3; ++k) {
        // A kind the table never gives must not come even once.
        if (odds[k] == 0)
            EXPECT_EQ(counts[k], 0) << names[k];
        else
            EXPECT_NEAR(s[k], odds[k], kOddsTolerance) << names[k];
    }
}

// Gives the index of the kind in the odds and counts arrays, in the order heart, mega gem,
// special; any other kind gives -1, which must not be used as an index.
int Slot(ItemType t) {
    return t == ItemType::Heart ? 0 : t == ItemType::MegaGem ? 1 : t == ItemType::Special ? 2 : -1;
}

TEST_P(ObjectOdds, BoxesAndRocksGiveTheTablesKinds) {
    const OddsCase& c = GetParam();
    gm->CurrentGameMode = c.mode;
    gm->Level = c.level;
    gm->player->maxHealth = 3;
    gm->player->Health = c.hurt ? 2 : 3;
    // Both counters are noted before the draws and must read the same afterwards, so picking a
    // kind may not take numbers from either of these two streams. If it did, breaking a box would
    // change what the stage generates next.
    const uint64_t generation = scene.random.generation.draws();
    const uint64_t cosmetic = scene.random.cosmetic.draws();
    std::array<int, 3> counts{};
    for (int i = 0; i < kDraws; ++i) {
        const int slot = Slot(gm->ObjectItemKind());
        // Must come before the cast below, which would turn -1 into a huge index.
        ASSERT_GE(slot, 0) << "only hearts, mega gems and special charges";
        ++counts[size_t(slot)];
    }
    ExpectOdds(counts, c.odds);
    EXPECT_EQ(scene.random.generation.draws(), generation) << "the stage's layout must not shift";
    EXPECT_EQ(scene.random.cosmetic.draws(), cosmetic);
}

// In these rows hearts need a hurt hero and a story or boss stage, and special charges need level
// 5 or more outside bonus stages. The kinds left share the odds evenly: level 5 hurt gives thirds,
// and at full health the heart drops out, leaving halves.
INSTANTIATE_TEST_SUITE_P(
    Situations, ObjectOdds,
    ::testing::Values(OddsCase{"Level1Hurt", GameMode::Story, 1, true, {0.5, 0.5, 0}},
                      OddsCase{"Level4Hurt", GameMode::Story, 4, true, {0.5, 0.5, 0}},
                      OddsCase{"Level4FullHealth", GameMode::Story, 4, false, {0, 1, 0}},
                      OddsCase{"EndlessHurt", GameMode::Endless, 3, true, {0, 1, 0}},
                      OddsCase{"Level5Hurt", GameMode::Story, 5, true, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
                      OddsCase{"Level5FullHealth", GameMode::Story, 5, false, {0, 0.5, 0.5}},
                      OddsCase{"EndlessLevel5Hurt", GameMode::Endless, 5, true, {0, 0.5, 0.5}},
                      OddsCase{"BossLevel15Hurt", GameMode::Boss, 15, true, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
                      OddsCase{"BonusLevel5Hurt", GameMode::Bonus, 5, true, {0, 1, 0}},
                      OddsCase{"BonusLevel1Hurt", GameMode::Bonus, 1, true, {0, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Enemies follow a simpler table than boxes: the rows expect halves of mega gems and special
// charges already at levels 2 and 3, where a box gives no special charge, and mega gems alone in a
// bonus stage.
TEST_P(EnemyOdds, DefeatedEnemiesGiveMegaGemsOrSpecialCharges) {
    const OddsCase& c = GetParam();
    gm->CurrentGameMode = c.mode;
    gm->Level = c.level;
    gm->player->maxHealth = 3;
    gm->player->Health = c.hurt ? 2 : 3;
    std::array<int, 3> counts{};
    for (int i = 0; i < kDraws; ++i) ++counts[size_t(Slot(gm->EnemyItemKind()))];
    ExpectOdds(counts, c.odds);
}

INSTANTIATE_TEST_SUITE_P(Situations, EnemyOdds,
                         ::testing::Values(OddsCase{"Story", GameMode::Story, 3, true, {0, 0.5, 0.5}},
                                           OddsCase{"Endless", GameMode::Endless, 2, false, {0, 0.5, 0.5}},
                                           OddsCase{"Boss", GameMode::Boss, 15, true, {0, 0.5, 0.5}},
                                           OddsCase{"Bonus", GameMode::Bonus, 5, true, {0, 1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// One drop: the jackpot first, one item of the drawn kind where the box broke, and
// a burst of five of the kind's image there.
TEST_F(WorldFixture, ADropRingsTheJackpotAndMarksItsSpot) {
    struct Row {
        GameMode mode;
        bool enemy;
        ItemType kind;
    } rows[] = {{GameMode::Bonus, true, ItemType::MegaGem},
                {GameMode::Bonus, false, ItemType::MegaGem},
                {GameMode::Story, false, ItemType::Heart}};
    // Below level 5, so a story box can give only a heart or a mega gem and a heart comes in about
    // every second draw.
    gm->Level = 2;
    gm->player->maxHealth = 3;
    for (const Row& r : rows) {
        gm->CurrentGameMode = r.mode;
        // Set again for each row, as a hero at full health would get no heart.
        gm->player->Health = 1;
        // In a story stage a hurt hero's box gives a heart or a mega gem: draw until a heart.
        DropItems* item = nullptr;
        std::vector<Particles*> before;
        // With even odds the chance of 64 draws without a heart is one in 2 to the power 64. The
        // bonus rows stop at the first try, since a mega gem is all they can give.
        for (int tries = 0; tries < 64; ++tries) {
            // Sounds and effects are noted afresh on each try, so the checks after the loop see
            // only the last drop and not the rejected ones.
            mixer->ClearRecentSounds();
            before = Effects();
            const size_t handed = ItemsHandedOut();
            if (r.enemy)
                gm->SpawnEnemyItem({3, kClear, 0});
            else
                gm->SpawnObjectItem({3, kClear, 0});
            // Exactly one item must be handed out; only then is the last entry of Handed the item
            // of this drop.
            ASSERT_EQ(ItemsHandedOut(), handed + 1);
            item = Handed<DropItems>().back();
            if (item->itemType == r.kind) break;
            // An item of the wrong kind is put away before the next try.
            item->gameObject()->SetActive(false);
        }
        // The loop may also end by running out of tries, so the kind is checked once more.
        ASSERT_EQ(item->itemType, r.kind);
        EXPECT_FLOAT_EQ(item->transform()->position().x, 3);
        EXPECT_FLOAT_EQ(item->transform()->position().y, kClear);
        const std::vector<std::string> sounds = mixer->RecentSounds();
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(sounds.front(), "Sfx_JackPot");
        const ember::Sprite* icon = r.kind == ItemType::Heart ? gm->healthIcon : gm->gemIcon;
        ASSERT_NE(icon, nullptr);
        int marks = 0;
        for (Particles* fx : Effects()) {
            // Effects that were already running, including the bursts of rejected tries, are not
            // counted.
            if (std::find(before.begin(), before.end(), fx) != before.end()) continue;
            const ember::ParticleSettings& s = fx->particle->settings;
            // The burst is told apart from other new effects by its limit of five particles; the
            // count after the loop then demands exactly one.
            if (s.maxParticles != 5) continue;
            ++marks;
            EXPECT_EQ(s.sprite, icon);
            EXPECT_FLOAT_EQ(s.startSpeed, 15);
            EXPECT_FLOAT_EQ(s.startSize, 1);
            EXPECT_FALSE(s.collision);
            EXPECT_FLOAT_EQ(s.gravityModifier, 0);
            EXPECT_TRUE(s.shapeEnabled);
        }
        EXPECT_EQ(marks, 1);
        item->gameObject()->SetActive(false);
        Frames(200);  // the bursts finish and remove themselves
    }
}

}  // namespace
