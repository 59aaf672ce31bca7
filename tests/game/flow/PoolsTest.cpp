// Pool sizes, growth, returns and the clearing of a run.
#include "game/enemies/ChaserEnemy.h"
#include "game/world/Block.h"
#include "game/world/Box.h"
#include "game/world/Bullet.h"
#include "game/world/DropItems.h"
#include "game/world/Rock.h"
#include "game/world/Spike.h"
#include "tests/game/flow/GameFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

// These sizes are the baseline for the tests below, which work out their expected counts from
// them. Count tells how many objects wait in the pool, not how many were ever made.
TEST_F(GameFixture, StartUpFillsEveryPoolAndHandsNothingOut) {
    struct {
        const char* name;
        int count, expected;
    } pools[] = {
        {"BlockPool", gm->BlockPool.Count(), 250}, {"SpikePool", gm->SpikePool.Count(), 50},
        {"GearPool", gm->GearPool.Count(), 50},    {"BoxPool", gm->BoxPool.Count(), 50},
        {"RockPool", gm->RockPool.Count(), 2},     {"SpiritPool", gm->SpiritPool.Count(), 15},
        {"SparkPool", gm->SparkPool.Count(), 15},  {"AlienPool", gm->AlienPool.Count(), 15},
        {"ItemPool", gm->ItemPool.Count(), 100},   {"BulletPool", gm->BulletPool.Count(), 300},
        {"ChaserPool", gm->ChaserPool.Count(), 1}, {"SpiralPool", gm->SpiralPool.Count(), 1},
        {"CloudPool", gm->CloudPool.Count(), 1},
    };
    for (const auto& p : pools) EXPECT_EQ(p.count, p.expected) << p.name;
    EXPECT_TRUE(gm->enabledObjects.empty());
    // Everything waiting in the pool must be inactive, or it would take part in the scene before
    // being handed out.
    gm->BlockPool.ForEach([](Block* b) { EXPECT_FALSE(b->gameObject()->activeSelf()); });
}

TEST_F(GameFixture, ABlockPoolRunDryGrowsForGood) {
    // One more than the pool's 250, so the last call finds the pool empty and must still return a
    // block.
    for (int i = 0; i < 251; ++i) ASSERT_NE(gm->SpawnBlock({float(i), 0}, 0, 1), nullptr);
    EXPECT_EQ(gm->BlockPool.Count(), 0);
    EXPECT_EQ(gm->enabledObjects.size(), 251u);
    gm->DisableEnabledObjects();
    // The extra block joins the pool on its return, which leaves 251 instead of the 250 at the
    // start.
    EXPECT_EQ(gm->BlockPool.Count(), 251);
    EXPECT_TRUE(gm->enabledObjects.empty());
}

TEST_F(GameFixture, TheHandOutListHoldsEachLiveObjectOnceInHandOutOrder) {
    // A long run hands objects out and takes them back all the time; only what is
    // still in play may stay listed.
    for (int i = 0; i < 1000; ++i) gm->SpawnBullet({0, 0})->gameObject()->SetActive(false);
    Block* a = gm->SpawnBlock({0, 0}, 0, 1);
    Box* b = gm->SpawnBox({1, 0});
    Block* c = gm->SpawnBlock({2, 0}, 0, 1);
    // Taken from between the two blocks, to show that removing an entry keeps the order of the
    // others.
    b->gameObject()->SetActive(false);
    const std::vector<ember::GameObject*> live{a->gameObject(), c->gameObject()};
    EXPECT_EQ(gm->enabledObjects, live);
    gm->DisableEnabledObjects();
    EXPECT_TRUE(gm->enabledObjects.empty());
    EXPECT_EQ(gm->BlockPool.Count(), 250);
}

TEST_F(GameFixture, ADestroyedObjectLeavesTheHandOutList) {
    // Clearing a run walks the list; a freed object left on it would be touched there.
    Block* a = gm->SpawnBlock({0, 0}, 0, 1);
    Block* b = gm->SpawnBlock({1, 0}, 0, 1);
    ember::GameObject* gone = b->gameObject();
    scene.Destroy(gone);
    // Gives the scene one frame to carry out the destruction before the list is checked.
    Frames(1);
    const std::vector<ember::GameObject*> live{a->gameObject()};
    EXPECT_EQ(gm->enabledObjects, live);
    // Two of the 250 blocks were handed out and neither is back yet. Clearing the list returns
    // only the one that still exists, which gives 249.
    EXPECT_EQ(gm->BlockPool.Count(), 248) << "a freed object does not go back to its pool";
    gm->DisableEnabledObjects();
    EXPECT_EQ(gm->BlockPool.Count(), 249);
}

TEST_F(GameFixture, AnObjectListedTwiceReturnsOnce) {
    Block* b = gm->SpawnBlock({0, 0}, 0, 1);
    // Stands in for an object that was handed out again while still listed.
    gm->enabledObjects.push_back(b->gameObject());
    gm->DisableEnabledObjects();
    EXPECT_EQ(gm->BlockPool.Count(), 250);
    int seen = 0;
    // The total alone could hide a block queued twice in place of another one, so the entries for
    // this very block are counted too.
    gm->BlockPool.ForEach([&](Block* p) { seen += p == b ? 1 : 0; });
    EXPECT_EQ(seen, 1);
}

TEST_F(GameFixture, SpawnPlacesTurnsAndScalesBeforeActivation) {
    Spike* s = gm->SpawnSpike({2.5f, -3}, 45, 2);
    const ember::Transform* t = s->transform();
    EXPECT_EQ(t->position(), (ember::Vec3{2.5f, -3, 0}));
    EXPECT_FLOAT_EQ(t->rotation(), 45);
    EXPECT_FLOAT_EQ(t->lossyScale().x, 2);
    EXPECT_FLOAT_EQ(t->lossyScale().y, 2);
    EXPECT_TRUE(s->gameObject()->activeInHierarchy());
    EXPECT_EQ(gm->enabledObjects.back(), s->gameObject());
}

TEST_F(GameFixture, PoolsHandOutFirstInFirstOut) {
    // Peek looks at the head without taking it out, so the next spawn must return this same block.
    Block* head = gm->BlockPool.Peek();
    Block* a = gm->SpawnBlock({0, 0}, 0, 1);
    EXPECT_EQ(a, head);
    a->gameObject()->SetActive(false);
    // The last index is Count() - 1, read after the return has put the block back.
    EXPECT_EQ(gm->BlockPool.At(size_t(gm->BlockPool.Count() - 1)), a) << "a return goes to the tail";
}

// A kind, whether the object counts as placed by hand, and how many objects its pool holds after
// this one is switched off.
struct MapObjectCase {
    const char* kind;
    bool mapObject;
    int poolAfter;
};

class MapObjects : public GameFixture, public ::testing::WithParamInterface<MapObjectCase> {};

// Takes one object from its pool, sets its flag and switches it off. A pooled box brings the count
// back to 50, while a hand-placed one stays out and leaves 49.
TEST_P(MapObjects, HandPlacedObjectsNeverEnterAPool) {
    const MapObjectCase& c = GetParam();
    const std::string kind = c.kind;
    ember::GameObject* g = nullptr;
    int pool = 0;
    if (kind == "Box") {
        Box* b = gm->SpawnBox({0, 0});
        // Setting the flag after the spawn is enough, because it matters only when the object is
        // switched off.
        b->isMapObject = c.mapObject;
        g = b->gameObject();
    } else if (kind == "Rock") {
        Rock* r = gm->SpawnRock({0, 0});
        r->isMapObject = c.mapObject;
        g = r->gameObject();
    } else if (kind == "Spike") {
        Spike* s = gm->SpawnSpike({0, 0}, 0, 1);
        s->isMapObject = c.mapObject;
        g = s->gameObject();
    } else {
        DropItems* d = gm->SpawnItem({0, 0});
        d->MapObject = c.mapObject;
        g = d->gameObject();
    }
    g->SetActive(false);
    // Read after the object is switched off, as that is the moment when it does or does not
    // return.
    if (kind == "Box") pool = gm->BoxPool.Count();
    if (kind == "Rock") pool = gm->RockPool.Count();
    if (kind == "Spike") pool = gm->SpikePool.Count();
    if (kind == "Item") pool = gm->ItemPool.Count();
    EXPECT_EQ(pool, c.poolAfter);
}

// Each kind appears with the flag on and off, one apart in the expected count; the rock pool
// starts with only 2, so its rows expect 1 and 2.
INSTANTIATE_TEST_SUITE_P(Kinds, MapObjects,
                         ::testing::Values(MapObjectCase{"Box", true, 49}, MapObjectCase{"Box", false, 50},
                                           MapObjectCase{"Rock", true, 1}, MapObjectCase{"Rock", false, 2},
                                           MapObjectCase{"Spike", true, 49},
                                           MapObjectCase{"Spike", false, 50}, MapObjectCase{"Item", true, 99},
                                           MapObjectCase{"Item", false, 100}),
                         [](const auto& info) {
                             return std::string(info.param.kind) +
                                    (info.param.mapObject ? "Placed" : "Pooled");
                         });

TEST_F(GameFixture, EveryDropItemIsClearedWithTheRun) {
    DropItems* gem = gm->SpawnItem({0, 0});
    gem->SetItem(ItemType::Gem);
    DropItems* heart = gm->SpawnItem({1, 0});
    heart->SetItem(ItemType::Heart);
    gm->DisableEnabledObjects();
    EXPECT_FALSE(gem->gameObject()->activeSelf());
    EXPECT_FALSE(heart->gameObject()->activeSelf());
    EXPECT_EQ(gm->ItemPool.Count(), 100);
}

// Unlike the block pool, the chaser pool does not grow: while its one chaser is out a spawn gives
// null, so callers must check the result. Switching the chaser off makes the same object available
// again.
TEST_F(GameFixture, TheSingleEliteCannotBeSpawnedTwice) {
    ChaserEnemy* a = gm->SpawnChaser({0, 0});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(gm->SpawnChaser({0, 0}), nullptr);
    EXPECT_TRUE(gm->ChaserSpawned);
    a->gameObject()->SetActive(false);
    EXPECT_EQ(gm->SpawnChaser({0, 0}), a);
}

TEST_F(GameFixture, RunClearingReturnsEverythingAStageHandedOut) {
    // The rule sets a value for every parameter and a spirit rule is added, so that one batch can
    // draw on several pools at once.
    Start(StoryStage(1, {BlockRule(3, 60, 30, 30, 30, 60, 60), {ObjectType::Spirit, {1}}}));
    // Without this check a stage that handed out nothing would pass, since the pools would still
    // be at their starting sizes.
    ASSERT_FALSE(gm->enabledObjects.empty());
    gm->DisableEnabledObjects();
    EXPECT_EQ(gm->BlockPool.Count(), 250);
    EXPECT_EQ(gm->SpikePool.Count(), 50);
    EXPECT_EQ(gm->BoxPool.Count(), 50);
    EXPECT_EQ(gm->RockPool.Count(), 2);
    EXPECT_EQ(gm->SpiritPool.Count(), 15);
}

}  // namespace
