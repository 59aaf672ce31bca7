// The hero's flight as a player meets it: the glow around him clearing the stage
// pieces it reaches while it shrinks, the wings and glow shown and hidden, and a
// flight reached from the saved flying level alone.
#include <nlohmann/json.hpp>

#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/Services.h"
#include "game/meta/SaveData.h"
#include "game/world/Block.h"
#include "game/world/Spike.h"
#include "tests/game/player/HeroFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

struct Flight : HeroFixture {
    void SetUp() override {
        HeroFixture::SetUp();
        gm->flyingData = 1;
        StartRun();
        Float();
        PutHero(0, 10);
        Seconds(2.6f);
    }

    // The sword is held still, so only the glow reaches what lies around him.
    void FlyWithoutSwinging() {
        hero->isHalted = true;
        hero->Fly();
        ASSERT_TRUE(hero->Wingged);
    }

    Block* IronBlock(ember::Vec2 at, bool seen) {
        Block* b = gm->SpawnBlock(at, 0, 1);
        b->SetBlock(0);
        if (seen) b->OnBecameVisible();
        return b;
    }
};

}  // namespace

TEST_F(Flight, TheGlowKnocksSeenBlocksLooseClearsUnseenOnesAndSpikesAndShrinksAway) {
    FlyWithoutSwinging();
    // The glow starts 10 times its own size: a radius of 2.5 around the hero.
    struct Row {
        const char* name;
        ember::Vec2 at;
        bool seen;
        bool active, loose;
    } rows[] = {
        {"seen block in reach", {2, 10}, true, true, true},
        {"unseen block in reach", {-2, 10}, false, false, false},
        {"seen block out of reach", {0, 13.5f}, true, true, false},
    };
    Block* blocks[3];
    for (int i = 0; i < 3; ++i) blocks[i] = IronBlock(rows[i].at, rows[i].seen);
    Spike* spike = gm->SpawnSpike({0, 7.5f}, 0, 1);
    const int spikesParked = gm->SpikePool.Count();
    Frames(4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(blocks[i]->gameObject()->activeSelf(), rows[i].active) << rows[i].name;
        if (rows[i].active) {
            EXPECT_EQ(blocks[i]->rigidbody->bodyType() == ember::RigidbodyType2D::Dynamic, rows[i].loose)
                << rows[i].name;
        }
    }
    EXPECT_FALSE(spike->gameObject()->activeSelf()) << "the glow clears spikes";
    EXPECT_EQ(gm->SpikePool.Count(), spikesParked + 1);

    // Nine seconds on, the glow has shrunk to a tenth: a block two units away stays put.
    Seconds(9);
    ASSERT_TRUE(hero->Wingged);
    EXPECT_NEAR(hero->lightSize, 1, 0.06f);
    EXPECT_NEAR(hero->wingLight->transform()->localScale().x, hero->lightSize, 1e-5f);
    Block* late = IronBlock({-2, 10}, false);
    Frames(4);
    EXPECT_TRUE(late->gameObject()->activeSelf());
    EXPECT_EQ(late->rigidbody->bodyType(), ember::RigidbodyType2D::Kinematic);
}

TEST_F(Flight, WingsAndGlowShowOnlyInFlightAndTheDumpSaysSo) {
    auto shown = [&] {
        nlohmann::json j;
        hero->DumpState(j);
        return j["player"]["flight"];
    };
    EXPECT_EQ(shown()["wings"], false);
    EXPECT_EQ(shown()["glow"], false);
    hero->Fly();
    EXPECT_EQ(shown()["wings"], true);
    EXPECT_EQ(shown()["glow"], true);
    for (ember::SpriteRenderer* w : hero->wingImages) EXPECT_NEAR(w->transform()->localScale().x, 1, 0.001f);
    Seconds(5);
    // The wings shrink by a tenth a second of their size.
    for (ember::SpriteRenderer* w : hero->wingImages)
        EXPECT_NEAR(w->transform()->localScale().x, 0.5f, 0.01f);
    Seconds(5.1f);
    ASSERT_FALSE(hero->Wingged);
    EXPECT_EQ(shown()["wings"], false);
    // At the natural end the glow has shrunk to nothing but stays until the next run.
    EXPECT_EQ(shown()["glow"], true);
    EXPECT_NEAR(float(shown()["lightSize"]), 0, 0.02f);
    hero->SetPlayer();
    EXPECT_EQ(shown()["glow"], false);
}

namespace {

// A player whose stored record holds the flying upgrade, as a real start reads it.
struct FlightFromRecord : HeroFixture {
    void SetUp() override {
        std::string folder, error;
        ASSERT_TRUE(ember::Services::MakeTemporaryFolder(folder, error)) << error;
        {
            ember::Services writer(folder);
            SaveData record;
            record.Obs_healthData = 3;
            record.Obs_powerData = 1;
            record.Obs_flyingData = 1;
            record.playerColorData = "Blue";
            record.enemyColorData = "Red";
            ASSERT_TRUE(writer.serializer().Save(SaveData::SaveFileName, record));
        }
        // The scene's services clear the folder again when the test ends.
        scene.AddSystem<ember::Services>(folder, true);
        keepLoadedUpgrades = true;
        HeroFixture::SetUp();
    }
};

}  // namespace

TEST_F(FlightFromRecord, TheStoredFlyingLevelGivesTheRunAFullGaugeAndTheFlightKeyFlies) {
    ASSERT_EQ(gm->flyingData, 1);
    EXPECT_FALSE(gm->firstLaunchData);
    StartRun();
    EXPECT_EQ(hero->flyingGauage, 100);
    Key("I", true);
    Frame();
    EXPECT_TRUE(hero->Wingged);
    EXPECT_FLOAT_EQ(hero->walkingSpeed, 15);
}
