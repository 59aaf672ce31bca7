// The stage goal: its bobbing, the touch that starts one clear sequence, and the
// checkpoints that move the respawn point.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/story/Ending.h"
#include "game/templates/Templates.h"
#include "game/world/Souls.h"
#include "tests/game/player/HeroFixture.h"

namespace emberstep::testing {
namespace {

constexpr ember::Vec2 kGoalAt{4, 30};

struct GoalFixture : HeroFixture {
    Souls* souls = nullptr;

    void SetUp() override {
        HeroFixture::SetUp();
        StartRun();
        souls = gm->clearSoul->GetComponent<Souls>();
        ASSERT_NE(souls, nullptr);
        // The stage places its goal once, as the hero rises past its only batch; the
        // tests then show it where they want it.
        Float();
        PutHero(-10, 2.5f);
        Frames(2);
        ASSERT_TRUE(gm->clearSoul->activeSelf());
        gm->clearSoul->SetActive(false);
        PutHero(-10, 1);
    }
    void ShowGoal() {
        gm->clearSoul->transform()->SetPosition(ember::Vec3{kGoalAt.x, kGoalAt.y, 0});
        gm->clearSoul->SetActive(true);
    }
    float GoalY() const { return gm->clearSoul->transform()->position().y; }
    // Runs frames until the goal has been shown for `seconds`.
    void ShownFor(float seconds) {
        while (souls->Move < seconds) Frame();
    }
    int Endings() const {
        int n = 0;
        for (ember::GameObject* g : scene.objects())
            if (!g->destroyed() && g->GetComponent<Ending>()) ++n;
        return n;
    }
};

TEST_F(GoalFixture, BobsEverywhereButInABossArena) {
    struct Case {
        GameMode mode;
        bool bobs;
    };
    for (const Case c : {Case{GameMode::Story, true}, Case{GameMode::Bonus, true},
                         Case{GameMode::Endless, true}, Case{GameMode::Boss, false}}) {
        SCOPED_TRACE(int(c.mode));
        gm->clearSoul->SetActive(false);
        gm->CurrentGameMode = c.mode;
        ShowGoal();
        Seconds(0.5f);
        EXPECT_EQ(souls->IsInvoking("Floating"), c.bobs);
        if (c.bobs) {
            EXPECT_LT(GoalY(), kGoalAt.y) << "it starts downwards";
        } else {
            EXPECT_EQ(GoalY(), kGoalAt.y);
        }
    }
}

TEST_F(GoalFixture, StandsStillAfterOneAndAHalfSecondsAndRisesFastestAfterThree) {
    // Vertical speed over the few frames around each moment, against the triangle wave.
    struct Case {
        float at;
        float speed;
    };
    ShowGoal();
    for (const Case c :
         {Case{0.1f, -1.4f}, Case{1.5f, 0}, Case{3.0f, 1.5f}, Case{4.5f, 0}, Case{6.1f, -1.4f}}) {
        SCOPED_TRACE(c.at);
        ShownFor(c.at - 0.05f);
        const float y0 = GoalY(), m0 = souls->Move;
        ShownFor(c.at + 0.05f);
        EXPECT_NEAR((GoalY() - y0) / (souls->Move - m0), c.speed, 0.06f);
    }
    // A whole period brings it back to where it was shown.
    ShownFor(12);
    EXPECT_NEAR(GoalY(), kGoalAt.y, 0.05f);
}

TEST_F(GoalFixture, TheHerosTouchClearsOnceThenTheGoalAndHeroLeave) {
    ShowGoal();
    Frames(2);
    PutHero(kGoalAt.x, kGoalAt.y);
    Frames(4);
    EXPECT_EQ(Endings(), 1);
    EXPECT_FALSE(gm->clearSoul->activeSelf());
    EXPECT_FALSE(gm->playerObject->activeSelf());
    EXPECT_FALSE(gm->allowInput);
    EXPECT_FALSE(souls->stageClearCollider->enabled()) << "no second touch";
    EXPECT_FALSE(souls->IsInvoking("Floating")) << "a hidden goal stops bobbing";
    // A second call of the same showing (another contact of that step) makes nothing.
    souls->GameClear();
    Frames(1);
    EXPECT_EQ(Endings(), 1);

    // The next showing starts afresh.
    gm->playerObject->SetActive(true);
    Float();
    PutHero(-10, 1);
    ShowGoal();
    EXPECT_TRUE(souls->stageClearCollider->enabled());
    EXPECT_EQ(souls->Move, 0);
    Frames(2);
    PutHero(kGoalAt.x, GoalY());
    Frames(4);
    EXPECT_EQ(Endings(), 2);
}

TEST_F(GoalFixture, TheClearStartsWhereTheGoalStands) {
    ShowGoal();
    Frames(30);
    const ember::Vec3 at = gm->clearSoul->transform()->position();
    souls->GameClear();
    const Ending* made = nullptr;
    for (ember::GameObject* g : scene.objects())
        if (!g->destroyed() && g->GetComponent<Ending>()) made = g->GetComponent<Ending>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform()->position().x, at.x);
    EXPECT_EQ(made->transform()->position().y, at.y);
}

TEST_F(GoalFixture, ACheckpointMovesTheRespawnPointWhateverTouchesIt) {
    ember::GameObject* checkpoint = scene.Instantiate(
        [](ember::Scene& s) { return templates::CheckPoint(s, 2, 2); }, ember::Vec3{20, 40, 0});
    for (const char* tag : {"Player", "Rock", "Untagged", "EnemyBullet"}) {
        SCOPED_TRACE(tag);
        gm->respawnPoint = {0, 0};
        ember::GameObject* g = scene.CreateObject(std::string("Visitor") + tag);
        g->SetTag(tag);
        g->transform()->SetPosition(ember::Vec3{20.5f, 40.5f, 0});
        auto* rb = g->AddComponent<ember::Rigidbody2D>(ember::RigidbodyType2D::Dynamic);
        rb->SetGravityScale(0);
        g->AddComponent<ember::CircleCollider2D>(0.3f);
        Frames(4);
        EXPECT_EQ(gm->respawnPoint.x, 20);
        EXPECT_EQ(gm->respawnPoint.y, 40);
        scene.DestroyImmediate(g);
        Frames(1);
    }
    (void)checkpoint;
}

}  // namespace
}  // namespace emberstep::testing
