// Taking items: what each kind does to the hero when his body touches it, the gem
// combo and its bounds, the flight gauge fed by gems, and the caps on hearts and
// special charges.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/Player.h"
#include "tests/game/world/WorldFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

struct PickupFixture : WorldFixture {
    Player* p = nullptr;
    void SetUp() override {
        WorldFixture::SetUp();
        p = gm->player;
        hero()->SetActive(true);
        PinHero();
        PutHero(0, kClear);
        gm->RunGems = 0;
        gm->RunScore = 0;
        // A long quiet spell: the multiplier has decayed far below its floor.
        p->gemBonus = -100;
    }

    // An item dropped on the hero, and the frames until he has it (at most 1.5 s).
    DropItems* DropOnHero(ItemType kind) {
        DropItems* d = gm->SpawnItem({0, kClear});
        d->SetItem(kind);
        for (int f = 0; f < 180 && d->gameObject()->activeSelf(); ++f) Frames(1);
        return d;
    }
};

struct MegaCase {
    const char* name;
    GameMode mode;
    int level;
    int gems;
    float score;  // the base 10 of a gem after a quiet spell, plus the endless bonus
};

void PrintTo(const MegaCase& c, std::ostream* os) {
    *os << c.name;
}

class MegaGemWorth : public PickupFixture, public ::testing::WithParamInterface<MegaCase> {};

TEST_P(MegaGemWorth, ByLevelAndInBossArenas) {
    const MegaCase& c = GetParam();
    gm->CurrentGameMode = c.mode;
    gm->Level = c.level;
    DropItems* d = DropOnHero(ItemType::MegaGem);
    EXPECT_FALSE(d->gameObject()->activeSelf());
    EXPECT_EQ(gm->RunGems, c.gems);
    EXPECT_FLOAT_EQ(gm->RunScore, c.score);
}

INSTANTIATE_TEST_SUITE_P(Levels, MegaGemWorth,
                         ::testing::Values(MegaCase{"Level1", GameMode::Story, 1, 50, 10},
                                           MegaCase{"Level14", GameMode::Story, 14, 50, 10},
                                           MegaCase{"Level15", GameMode::Story, 15, 100, 10},
                                           MegaCase{"Level30", GameMode::Story, 30, 150, 10},
                                           MegaCase{"BossLevel5", GameMode::Boss, 5, 100, 10},
                                           MegaCase{"BossLevel30", GameMode::Boss, 30, 100, 10},
                                           MegaCase{"Bonus", GameMode::Bonus, 5, 50, 10},
                                           MegaCase{"Endless", GameMode::Endless, 3, 50, 2760}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TakeCase {
    const char* name;
    ItemType kind;
    int gems;
    int health, specials;  // after, from 2 of 3 hearts and 4 charges
    bool restoresJumps;
    int particles;
};

void PrintTo(const TakeCase& c, std::ostream* os) {
    *os << c.name;
}

class Taking : public PickupFixture, public ::testing::WithParamInterface<TakeCase> {};

TEST_P(Taking, EachKindReachesTheHeroAndGoesBackToItsPool) {
    const TakeCase& c = GetParam();
    gm->CurrentGameMode = GameMode::Story;
    gm->Level = 2;
    p->maxHealth = 3;
    p->Health = 2;
    p->specialAttackCount = 4;
    p->jumpAvaliable = p->secondJumpAvaliable = false;
    DropItems* d = gm->SpawnItem({0, kClear});
    d->SetItem(c.kind);
    const int pool = gm->ItemPool.Count();
    const std::vector<Particles*> before = Effects();
    mixer->ClearRecentSounds();
    for (int f = 0; f < 180 && d->gameObject()->activeSelf(); ++f) Frames(1);
    ASSERT_FALSE(d->gameObject()->activeSelf()) << "the hero never took it";
    EXPECT_EQ(gm->ItemPool.Count(), pool + 1);
    EXPECT_EQ(gm->RunGems, c.gems);
    EXPECT_EQ(p->Health, c.health);
    EXPECT_EQ(p->specialAttackCount, c.specials);
    EXPECT_EQ(p->jumpAvaliable && p->secondJumpAvaliable, c.restoresJumps);
    const std::vector<std::string> s = mixer->RecentSounds();
    EXPECT_EQ(std::count(s.begin(), s.end(), "Sfx_Item"), c.restoresJumps ? 1 : 0);
    // The pickup's burst, in the hero's colour, of the item's own image.
    int bursts = 0;
    for (Particles* fx : Effects()) {
        if (std::find(before.begin(), before.end(), fx) != before.end()) continue;
        const ember::ParticleSettings& ps = fx->particle->settings;
        if (ps.maxParticles != c.particles) continue;
        ++bursts;
        EXPECT_EQ(ps.sprite, d->itemSprite->sprite);
        EXPECT_EQ(ps.startColor.max.r, gm->PlayerColor.max.r);
        EXPECT_FALSE(ps.collision);
    }
    EXPECT_EQ(bursts, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Taking,
                         ::testing::Values(TakeCase{"Heart", ItemType::Heart, 0, 3, 4, true, 10},
                                           TakeCase{"Special", ItemType::Special, 0, 2, 5, true, 10},
                                           TakeCase{"Gem", ItemType::Gem, 1, 2, 4, false, 1},
                                           TakeCase{"SuperGem", ItemType::SuperGem, 10, 2, 4, false, 3},
                                           TakeCase{"MegaGem", ItemType::MegaGem, 50, 2, 4, true, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickupFixture, AHeartAtFullHealthAndAChargeAtNineAreStillTaken) {
    p->maxHealth = p->Health = 3;
    p->specialAttackCount = 9;
    p->jumpAvaliable = false;
    mixer->ClearRecentSounds();
    EXPECT_FALSE(DropOnHero(ItemType::Heart)->gameObject()->activeSelf());
    EXPECT_EQ(p->Health, 3);
    EXPECT_TRUE(p->jumpAvaliable);
    EXPECT_FALSE(DropOnHero(ItemType::Special)->gameObject()->activeSelf());
    EXPECT_EQ(p->specialAttackCount, 9);
    const std::vector<std::string> s = mixer->RecentSounds();
    EXPECT_EQ(std::count(s.begin(), s.end(), "Sfx_Item"), 2);
}

TEST_F(PickupFixture, HeartsAndChargesStopAtTheirCaps) {
    struct Row {
        int health, maxHealth, healthAfter;
        int specials, specialsAfter;
    } rows[] = {{1, 5, 2, 0, 1}, {2, 3, 3, 8, 9}, {3, 3, 3, 9, 9}, {4, 3, 3, 12, 12}};
    for (const Row& r : rows) {
        p->maxHealth = r.maxHealth;
        p->Health = r.health;
        p->specialAttackCount = r.specials;
        p->HealthRecover();
        p->SpecialAttackCharge();
        EXPECT_EQ(p->Health, r.healthAfter) << r.health << " of " << r.maxHealth;
        EXPECT_EQ(p->specialAttackCount, r.specialsAfter) << r.specials;
    }
}

TEST_F(PickupFixture, TheGemComboIsRaisedThenKeptBetweenOneAndFour) {
    struct Row {
        float bonus;
        int gems;
        float bonusAfter, score;
    } rows[] = {
        {-3.0f, 1, 1, 10},              // after a pause a gem scores the base 10
        {0.5f, 1, 1, 10},               // below the floor, raised to it
        {2.0f, 1, 2 + 1.5f * kDt, 20},  // raised by 1.5 x gems x the frame time
        {3.999f, 1, 4, 40},             // the ceiling
        {4.0f, 100, 4, 40},             // however many gems at once
        {2.25f, 0, 2.25f, 22},          // halves go to the even neighbour
        {2.75f, 0, 2.75f, 28},
    };
    Frames(1);  // the frame time the pickups read
    for (const Row& r : rows) {
        p->gemBonus = r.bonus;
        gm->RunScore = 0;
        p->GetGem(r.gems);
        EXPECT_NEAR(p->gemBonus, r.bonusAfter, 1e-5f) << r.bonus;
        EXPECT_FLOAT_EQ(gm->RunScore, r.score) << r.bonus;
    }
    // The gem sound follows the multiplier.
    mixer->ClearRecentSounds();
    p->gemBonus = 3.999f;
    p->GetGem(1);
    ASSERT_FALSE(mixer->RecentSounds().empty());
    EXPECT_EQ(mixer->RecentSounds().back(), "Sfx_Gem@4");
}

TEST_F(PickupFixture, GemsRefillTheFlightGaugeFromTheSecondUpgrade) {
    struct Row {
        int flyingData;
        bool inFlight;
        float gauge;
        int gems;  // taken one at a time
        float after;
    } rows[] = {
        {0, false, 0, 1000, 0},     // no wings: gems never fill it
        {1, false, 0, 1000, 0},     // the first upgrade flies once per run
        {2, false, 0, 1000, 100},   // a thousand gems fill an empty gauge
        {3, false, 0, 999, 99.9f},  // one gem short of a flight
        {2, false, 99.9f, 5, 100},  // never past full
        {2, true, 40, 100, 40},     // not while flying
    };
    Frames(1);
    for (const Row& r : rows) {
        gm->flyingData = r.flyingData;
        p->Wingged = r.inFlight;
        p->flyingGauage = r.gauge;
        for (int i = 0; i < r.gems; ++i) p->GetGem(1);
        EXPECT_NEAR(p->flyingGauage, r.after, 1e-4f) << "upgrade " << r.flyingData << " from " << r.gauge;
    }
    // Full means full: a flight starts at the thousandth gem.
    gm->flyingData = 2;
    p->Wingged = false;
    p->flyingGauage = 0;
    for (int i = 0; i < 1000; ++i) p->GetGem(1);
    EXPECT_GE(p->flyingGauage, Player::kFullGauge);
    p->Wingged = false;
}

}  // namespace
