// What the controller's dump says about the objects in play and the stage's rules.
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/Transform.h"
#include "game/enemies/AlienEnemy.h"
#include "game/enemies/ChaserEnemy.h"
#include "game/enemies/CloudEnemy.h"
#include "game/enemies/SparkEnemy.h"
#include "game/enemies/SpiralEnemy.h"
#include "game/enemies/SpiritEnemy.h"
#include "game/world/Block.h"
#include "game/world/Box.h"
#include "game/world/Bullet.h"
#include "game/world/DropItems.h"
#include "game/world/Gear.h"
#include "game/world/Rock.h"
#include "game/world/Spike.h"
#include "tests/game/flow/GameFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

nlohmann::json DumpOf(const GameManager& gm) {
    // Dump adds its keys to the value it is given, so it starts from an empty object.
    nlohmann::json j = nlohmann::json::object();
    gm.Dump(j);
    return j;
}

// Spawns one object of each kind, changes what is in play, and compares the dump with the expected
// kinds in order.
TEST_F(GameFixture, TheDumpListsEachPooledObjectInPlayOnceByItsPool) {
    struct Row {
        const char* kind;
        std::function<ember::Component*(ember::Vec2)> spawn;
    } rows[] = {
        {"Block", [&](ember::Vec2 p) -> ember::Component* { return gm->SpawnBlock(p, 0, 1); }},
        {"Spike", [&](ember::Vec2 p) -> ember::Component* { return gm->SpawnSpike(p, 0, 1); }},
        {"Gear", [&](ember::Vec2 p) -> ember::Component* { return gm->SpawnGear(p, 0, 1); }},
        {"Box", [&](ember::Vec2 p) -> ember::Component* { return gm->SpawnBox(p); }},
        {"Rock", [&](ember::Vec2 p) -> ember::Component* { return gm->SpawnRock(p); }},
        {"Item", [&](ember::Vec2 p) -> ember::Component* { return gm->SpawnItem(p); }},
        {"Spirit", [&](ember::Vec2 p) -> ember::Component* { return gm->SpawnSpirit(p); }},
        {"Spark", [&](ember::Vec2 p) -> ember::Component* { return gm->SpawnSpark(p); }},
        {"Alien", [&](ember::Vec2 p) -> ember::Component* { return gm->SpawnAlien(p); }},
        {"Chaser", [&](ember::Vec2 p) -> ember::Component* { return gm->SpawnChaser(p); }},
        {"Spiral", [&](ember::Vec2 p) -> ember::Component* { return gm->SpawnSpiral(p); }},
        {"Cloud", [&](ember::Vec2 p) -> ember::Component* { return gm->SpawnCloud(p); }},
        {"Bullet", [&](ember::Vec2 p) -> ember::Component* { return gm->SpawnBullet(p); }},
    };
    std::vector<ember::GameObject*> spawned;
    for (const Row& r : rows) {
        // Object number i stands at (i, -i), so a position in the dump tells which row it came
        // from.
        const float i = float(spawned.size());
        ember::Component* c = r.spawn({i, -i});
        ASSERT_NE(c, nullptr) << r.kind;
        spawned.push_back(c->gameObject());
    }
    // Back in its pool, the spike is no longer in play; a block listed a second
    // time (handed out again) is still one block.
    spawned[1]->SetActive(false);
    // The block is now listed both first and last; the dump must keep the last entry.
    gm->enabledObjects.push_back(spawned[0]);

    // Copied into a value of its own, because the dump returned by DumpOf is gone at the end of
    // this statement.
    const nlohmann::json pooled = DumpOf(*gm)["pooled"];
    std::vector<std::string> kinds;
    for (const nlohmann::json& p : pooled) kinds.push_back(p["kind"]);
    std::vector<std::string> want;
    // Starts at 2: the block in row 0 has moved to the end and the spike in row 1 is back in its
    // pool.
    for (std::size_t i = 2; i < std::size(rows); ++i) want.push_back(rows[i].kind);
    want.push_back("Block");  // where it was handed out last
    EXPECT_EQ(kinds, want);
    // An assert, since the lines below index into the list and call back().
    ASSERT_EQ(pooled.size(), want.size());
    // The first entry left is the gear from row 2, so it stands at (2, -2); the block, now last,
    // still has the x of 0 it was spawned with.
    EXPECT_EQ(pooled[0]["x"], 2.0);
    EXPECT_EQ(pooled[0]["y"], -2.0);
    EXPECT_EQ(pooled.back()["x"], 0.0);
}

TEST_F(GameFixture, TheDumpHoldsTheStagesRuleListsWhole) {
    // One rule for each of the three lists: the block goes to MapObjects, the spirit to MapEnemies
    // and the chaser to MapElites.
    Start(StoryStage(1, {BlockRule(1, 80, 20), {ObjectType::Spirit, {2}}, {ObjectType::Chaser, {}}}));
    const nlohmann::json g = DumpOf(*gm)["game"];
    // The type is written as its number, and the parameters left at their default of 0 are written
    // too, so all seven are expected.
    EXPECT_EQ(g["MapObjects"], nlohmann::json::parse(R"([{"Type": 0, "Params": [1, 80, 20, 0, 0, 0, 0]}])"));
    EXPECT_EQ(g["MapEnemies"], nlohmann::json::parse(R"([{"Type": 2, "Params": [2]}])"));
    // A rule without parameters must give an empty array, not null or a missing key.
    EXPECT_EQ(g["MapElites"], nlohmann::json::parse(R"([{"Type": 5, "Params": []}])"));
    // The run fields the start sets, under their own names.
    EXPECT_EQ(g["CanRevive"], true);
    EXPECT_EQ(g["allowPause"], true);
    EXPECT_EQ(g["cameraFocus"], 3.0);
}

}  // namespace
