// The three common kinds' level tables, and what an unknown level does.
#include <cmath>
#include <ostream>

#include "engine/core/Log.h"
#include "game/enemies/AlienEnemy.h"
#include "game/enemies/SparkEnemy.h"
#include "game/enemies/SpiritEnemy.h"
#include "tests/game/enemies/EnemyFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

// Checks what SetEnemy writes into each common kind, one table row per level, by spawning an
// enemy, setting its level and comparing its fields with the row. Gems and score are computed from
// the level in the test bodies, and the rest comes from the tables. A last group sets a known
// level and then one outside the table, to show which values are replaced, which stay and whether
// the enemy still acts.
struct SpiritCase {
    float level;
    bool trail;
    float head;
    float speedMin, speedMax;
    int moveSign;  // +1, -1, or 0 for either (levels that draw it), 2 for zero
};

void PrintTo(const SpiritCase& c, std::ostream* os) {
    *os << "level " << c.level;
}

class SpiritLevels : public EnemyFixture, public ::testing::WithParamInterface<SpiritCase> {};

TEST_P(SpiritLevels, SetEnemyGivesTheLevelsStatsAndMovement) {
    const SpiritCase& c = GetParam();
    SpiritEnemy* s = gm->SpawnSpirit({0, kClear});
    s->SetEnemy(c.level);
    EXPECT_EQ(s->Health, 1);
    EXPECT_EQ(s->Gem, 2 * int(c.level));
    EXPECT_EQ(s->Score, 200 * int(c.level));
    EXPECT_FALSE(s->Showed);
    EXPECT_EQ(s->Trail->activeSelf(), c.trail);
    EXPECT_FLOAT_EQ(s->Head->transform()->localRotation(), c.head);
    // Level 0 has no speed of its own, so the zeros in its row are placeholders and must not be
    // compared.
    if (c.level == 0) return;  // speed and move stay as they were
    EXPECT_GE(s->Speed, c.speedMin);
    EXPECT_LE(s->Speed, c.speedMax);
    EXPECT_FLOAT_EQ(s->MaxMove, s->Speed / 100);
    // A level 4 spirit starts at rest and gathers speed later, while the other moving levels start
    // at full speed in one direction or the other.
    if (c.moveSign == 2) {
        EXPECT_FLOAT_EQ(s->Move, 0);
    } else if (c.moveSign == 0) {
        EXPECT_FLOAT_EQ(std::fabs(s->Move), s->MaxMove);
    } else {
        EXPECT_FLOAT_EQ(s->Move, float(c.moveSign) * s->MaxMove);
    }
}

// Equal speed limits mean a fixed speed, different ones a random draw: level 2 may get anything
// from 2 to 3, and so a MaxMove from 0.02 to 0.03.
INSTANTIATE_TEST_SUITE_P(Table, SpiritLevels,
                         ::testing::Values(SpiritCase{0, false, 0, 0, 0, 0}, SpiritCase{1, true, 90, 2, 2, 1},
                                           SpiritCase{2, true, -90, 2, 3, 0},
                                           SpiritCase{3, true, 90, 2.5f, 4, 0},
                                           SpiritCase{4, true, 180, 5, 5, 2}),
                         [](const auto& info) { return "Level" + std::to_string(int(info.param.level)); });

// The table accepts either sign for levels that draw it, so a sign that never changed would pass
// there. With even odds about twenty of the forty go each way, and asking for more than five
// leaves ample room for chance.
TEST_F(EnemyFixture, CirclingSpiritsTurnBothWays) {
    int plus = 0, minus = 0;
    for (int i = 0; i < 40; ++i) {
        SpiritEnemy* s = gm->SpawnSpirit({float(i), kClear});
        s->SetEnemy(2);
        (s->Move > 0 ? plus : minus) += 1;
    }
    EXPECT_GT(plus, 5);
    EXPECT_GT(minus, 5);
}

struct SparkCase {
    // attackAmount is not the size of a volley: level 3 has 1 here, yet a single BulletAttack at
    // that level fires eight bullets.
    int level, health, attackAmount;
    float bulletSize, readyTime;
    ember::Vec2 headScale;
};

void PrintTo(const SparkCase& c, std::ostream* os) {
    *os << "level " << c.level;
}

class SparkLevels : public EnemyFixture, public ::testing::WithParamInterface<SparkCase> {};

TEST_P(SparkLevels, SetEnemyGivesTheLevelsStatsAndStartsTheTick) {
    const SparkCase& c = GetParam();
    SparkEnemy* s = gm->SpawnSpark({0, kClear});
    s->SetEnemy(float(c.level));
    EXPECT_EQ(s->Health, c.health);
    // This holds at level 4 too, where Gem is 8 although a killed level 4 spark drops none; the
    // drop is decided at death, not here.
    EXPECT_EQ(s->Gem, 2 * c.level);
    EXPECT_EQ(s->Score, 300 * c.level);
    EXPECT_EQ(s->attackAmount, c.attackAmount);
    EXPECT_FLOAT_EQ(s->bulletSize, c.bulletSize);
    EXPECT_FLOAT_EQ(s->attackReadyTime, c.readyTime);
    EXPECT_FLOAT_EQ(s->Head->transform()->localScale().x, c.headScale.x);
    EXPECT_FLOAT_EQ(s->Head->transform()->localScale().y, c.headScale.y);
    EXPECT_EQ(s->attackCount, 0);
    EXPECT_FALSE(s->isAttacking);
    // This repeating call supplies the ticks that readiness is counted in, so a spark without it
    // would never attack by itself.
    EXPECT_TRUE(s->IsInvoking("InvokeUpdate"));
}

INSTANTIATE_TEST_SUITE_P(Table, SparkLevels,
                         ::testing::Values(SparkCase{1, 1, 2, 1, 1, {1, 1}},
                                           SparkCase{2, 2, 4, 1, 1, {1, 1.1f}},
                                           SparkCase{3, 3, 1, 1, 1, {1, 1.2f}},
                                           SparkCase{4, 3, 1, 1.5f, 1, {1.25f, 1.25f}}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

struct AlienCase {
    int level, health, chain;
    float readyTime, bulletSpeed;
    bool beard, cross;
};

void PrintTo(const AlienCase& c, std::ostream* os) {
    *os << "level " << c.level;
}

class AlienLevels : public EnemyFixture, public ::testing::WithParamInterface<AlienCase> {};

TEST_P(AlienLevels, SetEnemyGivesTheLevelsStatsAndEyeLayout) {
    const AlienCase& c = GetParam();
    AlienEnemy* a = gm->SpawnAlien({0, kClear});
    a->SetEnemy(float(c.level));
    EXPECT_EQ(a->Health, c.health);
    EXPECT_EQ(a->Gem, 2 * c.level);
    EXPECT_EQ(a->Score, 300 * c.level);
    EXPECT_EQ(a->chainAttackAmount, c.chain);
    // An alien's count starts at the full chain length, whereas a spark's starts at zero.
    EXPECT_EQ(a->attackCount, c.chain);
    // At ten ticks a second, level 3's 1.25 means 12.5 ticks and level 4's 0.25 only 2.5.
    EXPECT_FLOAT_EQ(a->attackReadyTime, c.readyTime);
    EXPECT_FLOAT_EQ(a->bulletSpeed, c.bulletSpeed);
    EXPECT_EQ(a->fireType, FireType::Guided);
    EXPECT_EQ(a->Beard->activeSelf(), c.beard);
    EXPECT_EQ(a->LeftEyeBall->activeSelf(), c.cross);
    auto at = [](ember::GameObject* g) { return g->transform()->localPosition(); };
    if (c.cross) {
        EXPECT_EQ(at(a->LeftEyeBall), (ember::Vec3{-0.6f, 0, 0}));
        EXPECT_EQ(at(a->RightEyeBall), (ember::Vec3{0.6f, 0, 0}));
        EXPECT_EQ(at(a->UpEyeBall), (ember::Vec3{0, 0.6f, 0}));
        EXPECT_EQ(at(a->DownEyeBall), (ember::Vec3{0, -0.6f, 0}));
    } else {
        // Without the left eyeball the other three form a row, and their names no longer tell
        // their places: Up sits on the left, Right in the middle and Down on the right.
        EXPECT_EQ(at(a->RightEyeBall), (ember::Vec3{0, 0, 0}));
        EXPECT_EQ(at(a->UpEyeBall), (ember::Vec3{-0.6f, 0, 0}));
        EXPECT_EQ(at(a->DownEyeBall), (ember::Vec3{0.6f, 0, 0}));
    }
    EXPECT_TRUE(a->IsInvoking("InvokeUpdate"));
}

INSTANTIATE_TEST_SUITE_P(Table, AlienLevels,
                         ::testing::Values(AlienCase{1, 1, 1, 1, 1.25f, false, false},
                                           AlienCase{2, 2, 2, 1, 1.25f, false, false},
                                           AlienCase{3, 3, 3, 1.25f, 1.25f, false, true},
                                           AlienCase{4, 3, 1, 0.25f, 1.5f, true, true}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

struct UnknownCase {
    const char* name;
    int kind;  // 0 spirit, 1 spark, 2 alien
    float known, unknown;
    const char* line;  // what follows the object's name in the log
    int gems;          // two a whole level, known or not
};

void PrintTo(const UnknownCase& c, std::ostream* os) {
    *os << c.name;
}

class UnknownLevels : public EnemyFixture, public ::testing::WithParamInterface<UnknownCase> {};

TEST_P(UnknownLevels, AnUnknownLevelIsLoggedKeepsTheOldStatsAndStillStartsTheTick) {
    const UnknownCase& c = GetParam();
    // The hero is made active so that a spirit standing still is due to its level and not to his
    // absence.
    HeroAt(30, kClear);
    BaseEnemy* e = c.kind == 0   ? static_cast<BaseEnemy*>(gm->SpawnSpirit({0, kClear}))
                   : c.kind == 1 ? static_cast<BaseEnemy*>(gm->SpawnSpark({0, kClear}))
                                 : static_cast<BaseEnemy*>(gm->SpawnAlien({0, kClear}));
    // The known level comes first to give the enemy stats that the unknown one could wrongly
    // overwrite.
    e->SetEnemy(c.known);
    const int health = e->Health;
    // Capture starts after the valid call, so the one line expected can only come from the unknown
    // level.
    ember::Log::StartCapture();
    e->SetEnemy(c.unknown);
    const auto lines = ember::Log::StopCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(e->gameObject()->name() + c.line), std::string::npos) << lines[0];
    EXPECT_EQ(e->Health, health);
    // Gems follow the new level even though health stays. The level is cut to a whole number
    // first, so 2.5 gives 2 * 2 = 4, not the 6 of the earlier level 3.
    EXPECT_EQ(e->Gem, c.gems);
    EXPECT_FLOAT_EQ(e->Level, c.unknown);
    if (auto* s = dynamic_cast<SparkEnemy*>(e)) {
        EXPECT_EQ(s->attackAmount, 1) << "the level-3 volley count stays";
        EXPECT_TRUE(s->IsInvoking("InvokeUpdate"));
        s->BulletAttack();
        EXPECT_TRUE(Shots().empty()) << "an unknown level fires nothing";
    }
    if (auto* a = dynamic_cast<AlienEnemy*>(e)) {
        EXPECT_EQ(a->chainAttackAmount, 3) << "the level-3 chain stays";
        EXPECT_TRUE(a->IsInvoking("InvokeUpdate"));
    }
    if (dynamic_cast<SpiritEnemy*>(e)) {
        // At level 3 this spirit was set to circle, so staying put shows that the unknown level
        // stops a movement already chosen.
        const ember::Vec3 at = e->transform()->position();
        Frames(30);
        EXPECT_EQ(e->transform()->position(), at) << "a spirit of an unknown level stays put";
    }
}

// The log prints whole levels without decimals, so 7 appears as it is while 2.5 keeps its
// fraction.
INSTANTIATE_TEST_SUITE_P(
    Kinds, UnknownLevels,
    ::testing::Values(UnknownCase{"Spirit", 0, 3, 2.5f, "스피릿에는2.5에 해당하는 레벨이 없음", 4},
                      UnknownCase{"Spark", 1, 3, 7, "스파크에는7에 해당하는 레벨이 없음", 14},
                      UnknownCase{"Alien", 2, 3, 5, "에일리언에는5에 해당하는 레벨이 없음", 10}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
