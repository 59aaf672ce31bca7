// Every pooled kind goes back to the tail of its own pool when switched off, with
// its scheduled steps cancelled; a hand-placed gear stays out of the pool.
#include <functional>
#include <ostream>

#include "game/enemies/AlienEnemy.h"
#include "game/enemies/ChaserEnemy.h"
#include "game/enemies/CloudEnemy.h"
#include "game/enemies/SparkEnemy.h"
#include "game/enemies/SpiralEnemy.h"
#include "game/enemies/SpiritEnemy.h"
#include "game/templates/Templates.h"
#include "game/world/Block.h"
#include "game/world/Box.h"
#include "game/world/Bullet.h"
#include "game/world/Gear.h"
#include "game/world/Rock.h"
#include "game/world/Spike.h"
#include "tests/game/world/WorldFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

// Spawns one object of a kind, sets it up as its callers do, and reports its pool.
struct Kind {
    const char* name;
    // Each lambda in the table returns its own pointer type, such as Block* or SpiritEnemy*. The
    // conversion to ember::Component* lets one test body drive every kind and compare the result
    // with the pool's tail.
    std::function<ember::Component*(GameManager&)> spawn;
    std::function<int(GameManager&)> count;
    // Gives null for an empty pool, so comparing it with the spawned object fails cleanly instead
    // of reading out of range.
    std::function<ember::Component*(GameManager&)> tail;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Kind.
// Without it a failing case would print the struct's raw bytes.
void PrintTo(const Kind& c, std::ostream* os) {
    *os << c.name;
}

template <class T>
ember::Component* Tail(ObjectPool<T>& p) {
    // The guard matters because Count() - 1 on an empty pool is -1, which the cast would turn into
    // a huge index. With three parked objects it reads index 2.
    return p.Count() ? p.At(size_t(p.Count() - 1)) : nullptr;
}

// Expands to two initialisers, count and then tail, so it must close each row and the order must
// match the last two fields of Kind. A macro is used because the member name itself varies.
#define POOL(field) \
    [](GameManager& g) { return g.field.Count(); }, [](GameManager& g) { return Tail(g.field); }

const Kind kKinds[] = {
    {"Block",
     [](GameManager& g) {
         auto* b = g.SpawnBlock({0, kClear}, 0, 1);
         b->SetBlock(1);
         return b;
     },
     POOL(BlockPool)},
    {"Spike",
     [](GameManager& g) {
         // A spike has no set-up call here; SpawnSpike alone readies it.
         return g.SpawnSpike({0, kClear}, 0, 1);
     },
     POOL(SpikePool)},
    {"Rock",
     [](GameManager& g) {
         auto* r = g.SpawnRock({0, kClear});
         r->SetRock();
         return r;
     },
     POOL(RockPool)},
    {"Box",
     [](GameManager& g) {
         auto* b = g.SpawnBox({0, kClear});
         b->SetBox();
         return b;
     },
     POOL(BoxPool)},
    {"Gear",
     [](GameManager& g) {
         auto* x = g.SpawnGear({0, kClear}, 0, 1);
         x->SetGear({3, 0}, 3, 10, 2);
         return x;
     },
     POOL(GearPool)},
    {"Gem",
     [](GameManager& g) {
         // Gem and Heart share ItemPool, so these two rows check that the item's type makes no
         // difference to where it returns.
         auto* d = g.SpawnItem({0, kClear});
         d->SetItem(ItemType::Gem);
         return d;
     },
     POOL(ItemPool)},
    {"Heart",
     [](GameManager& g) {
         auto* d = g.SpawnItem({0, kClear});
         d->SetItem(ItemType::Heart);
         return d;
     },
     POOL(ItemPool)},
    {"Spirit",
     [](GameManager& g) {
         auto* e = g.SpawnSpirit({0, kClear});
         e->SetEnemy(2);
         return e;
     },
     POOL(SpiritPool)},
    {"Spark",
     [](GameManager& g) {
         auto* e = g.SpawnSpark({0, kClear});
         e->SetEnemy(2);
         return e;
     },
     POOL(SparkPool)},
    {"Alien",
     [](GameManager& g) {
         auto* e = g.SpawnAlien({0, kClear});
         e->SetEnemy(2);
         return e;
     },
     POOL(AlienPool)},
    {"Chaser",
     [](GameManager& g) {
         auto* e = g.SpawnChaser({0, kClear});
         e->SetEnemy(5);
         return e;
     },
     POOL(ChaserPool)},
    {"Spiral",
     [](GameManager& g) {
         auto* e = g.SpawnSpiral({0, kClear});
         e->SetEnemy(5);
         return e;
     },
     POOL(SpiralPool)},
    {"Cloud",
     [](GameManager& g) {
         auto* e = g.SpawnCloud({0, kClear});
         e->SetEnemy(5);
         return e;
     },
     POOL(CloudPool)},
    {"Bullet",
     [](GameManager& g) {
         auto* b = g.SpawnBullet({0, kClear});
         b->SetFire(1, 2, 5, false, nullptr, 0, b->bulletSprite);
         return b;
     },
     POOL(BulletPool)},
};
#undef POOL

class PoolReturn : public WorldFixture, public ::testing::WithParamInterface<Kind> {};

// Runs once per row of kKinds. The count is taken after the spawn and the six frames, so whatever
// the spawn did to the pool is already in it and the switch-off alone accounts for the difference:
// 49 before must give 50 after.
TEST_P(PoolReturn, SwitchingOffQueuesTheObjectAtItsPoolsTailAndCancelsItsSteps) {
    const Kind& k = GetParam();
    ember::Component* c = k.spawn(*gm);
    ASSERT_NE(c, nullptr);
    Frames(6);
    // Were the object already off by now, the switch-off below would be no change of state and the
    // count would prove nothing.
    ASSERT_TRUE(c->gameObject()->activeSelf());
    const int before = k.count(*gm);
    c->gameObject()->SetActive(false);
    EXPECT_EQ(k.count(*gm), before + 1);
    EXPECT_EQ(k.tail(*gm), c);
    EXPECT_FALSE(c->IsInvoking()) << "a parked object must not keep stepping";
    // A second switch-off of a parked object changes nothing.
    c->gameObject()->SetActive(false);
    // A double entry would let two later spawns receive the same object.
    EXPECT_EQ(k.count(*gm), before + 1);
}

// GoogleTest accepts letters, digits and underscores in these names and needs them unique, which
// binds the name field of each row.
INSTANTIATE_TEST_SUITE_P(Kinds, PoolReturn, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldFixture, AHandPlacedGearSetsItselfUpAndNeverEntersThePool) {
    // Instantiated straight from the template, not through SpawnGear, so the pool has no part in
    // making it.
    ember::GameObject* g = scene.Instantiate(templates::Gear, {5, 5, 0});
    auto* gear = g->GetComponent<Gear>();
    // These fields are filled in before SetActive(true), because the gear sets itself up from them
    // once it is active.
    gear->isMapObject = true;
    gear->Way = {2, 0};
    gear->movingTime = 2;
    gear->rotateDegree = 30;
    // Blocks stay as the layout placed them.
    gear->Block[2]->transform()->SetLocalPosition({-1.25f, 0, 0});
    const int pool = gm->GearPool.Count();
    g->SetActive(true);
    Frames(2);
    EXPECT_FLOAT_EQ(gear->Move, 1 / 400.0f);
    // Way is no longer the distance given above but that distance scaled by Move: 2 * 1/400 =
    // 0.005.
    EXPECT_EQ(gear->Way, (ember::Vec2{2 / 400.0f, 0}));
    EXPECT_TRUE(gear->IsInvoking("Moving"));
    EXPECT_TRUE(gear->Block[2]->activeSelf());
    EXPECT_FLOAT_EQ(gear->Block[2]->transform()->localPosition().x, -1.25f);
    g->SetActive(false);
    // Equality here, where a pooled gear would give one more. Its steps must still be cancelled,
    // as for the pooled kinds.
    EXPECT_EQ(gm->GearPool.Count(), pool);
    EXPECT_FALSE(gear->IsInvoking());
}

}  // namespace
