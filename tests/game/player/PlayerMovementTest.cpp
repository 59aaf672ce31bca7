// Walking, turning, the two jumps and their indicators, the probes against
// blocks, the foot sensor's landings and the run start's reset.
#include <cmath>
#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemies/BaseEnemy.h"
#include "game/player/PlayerFootTrigger.h"
#include "tests/game/player/HeroFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {
// Starts a run and leaves the hero at rest at (0, 10), facing left, so position, speed and facing
// are known before a test acts. Unlike the damage tests, this set-up does not wait out the opening
// invincibility, so a test that needs a vulnerable hero must clear the flag itself. Tests either
// call the hero's methods directly and read the body's velocity at once, or advance frames where
// probing, landing or decay has to happen by itself.
struct Movement : HeroFixture {
    void SetUp() override {
        HeroFixture::SetUp();
        StartRun();
        Float();
        PutHero(0, 10);
        rb->SetVelocity({0, 0});
    }
    float vx() const { return rb->velocity().x; }
    float vy() const { return rb->velocity().y; }
    // The sign of the horizontal scale tells which way the figure is drawn, since turning negates
    // it.
    float scaleX() const { return hero->transform()->localScale().x; }
};
}  // namespace

TEST_F(Movement, RunStartFacesLeftWithTheTemplatesScaleAndIsInvincibleForTwoAndAHalfSeconds) {
    // Taken while he still faces left, this is the sign that every reset must bring back.
    const float templateSign = scaleX() > 0 ? 1.0f : -1.0f;
    hero->WalkingRight();  // now facing right, scale negated
    ASSERT_EQ(hero->Direction, 1);
    hero->SetPlayer();
    EXPECT_EQ(hero->Direction, -1);
    EXPECT_EQ(scaleX() > 0 ? 1.0f : -1.0f, templateSign);
    // A second reset while facing left must not flip him.
    hero->SetPlayer();
    EXPECT_EQ(scaleX() > 0 ? 1.0f : -1.0f, templateSign);
    EXPECT_TRUE(hero->isInvincible);
    EXPECT_TRUE(hero->animator->GetBool("isInvincible"));
    // 2.4 s and then 2.6 s bracket the window of two and a half seconds.
    Seconds(2.4f);
    EXPECT_TRUE(hero->isInvincible);
    Seconds(0.2f);
    EXPECT_FALSE(hero->isInvincible);
    EXPECT_FALSE(hero->animator->GetBool("isInvincible"));
}

TEST_F(Movement, SetPlayerTakesTheSavedUpgradeLevels) {
    struct Row {
        int health, power, special, flying;
        // The gauge is full at any flying level tested above 0: levels 1 and 3 both give 100,
        // level 0 gives none.
        float gauge;
    } rows[] = {{3, 1, 0, 0, 0}, {5, 2, 4, 1, 100}, {7, 3, 9, 3, 100}};
    for (const Row& r : rows) {
        gm->healthData = r.health;
        gm->powerData = r.power;
        gm->specialData = r.special;
        gm->flyingData = r.flying;
        // Starting from one heart shows that the reset refills health up to the new maximum
        // instead of only raising the maximum.
        hero->Health = 1;
        hero->SetPlayer();
        EXPECT_EQ(hero->maxHealth, r.health);
        EXPECT_EQ(hero->Health, r.health);
        EXPECT_EQ(hero->Power, r.power);
        EXPECT_EQ(hero->specialAttackCount, r.special);
        EXPECT_EQ(hero->flyingGauage, r.gauge);
        EXPECT_FLOAT_EQ(hero->attackCollder->radius(), 1.75f);
    }
}

TEST_F(Movement, PressingTowardTheOtherSideOnlyTurnsTheNextCallWalks) {
    struct Row {
        // A pointer to the walking method lets the same steps check both directions.
        void (Player::*walk)();
        int direction;
    } rows[] = {{&Player::WalkingRight, 1}, {&Player::WalkingLeft, -1}};
    for (const Row& r : rows) {
        // Face away from the direction under test first. The calls go through
        // std::invoke: GCC 12's undefined-behaviour checker misreads `(hero->*f)()`
        // in this loop and reports the fixture at address 0xf.
        if (hero->Direction == r.direction)
            std::invoke(r.direction == 1 ? &Player::WalkingLeft : &Player::WalkingRight, hero);
        // Neither number matches a walking speed, so a turn that wrote to the velocity would show.
        rb->SetVelocity({3, -2});
        const float scaleBefore = scaleX();
        std::invoke(r.walk, hero);
        EXPECT_EQ(hero->Direction, r.direction);
        EXPECT_EQ(scaleX(), -scaleBefore);
        EXPECT_EQ(vx(), 3) << "the turn must not touch the velocity";
        std::invoke(r.walk, hero);
        // Already facing the right way, the second call sets 7.5 times the direction: 7.5 to the
        // right, -7.5 to the left. The vertical speed is left to the fall.
        EXPECT_FLOAT_EQ(vx(), 7.5f * float(r.direction));
        EXPECT_EQ(vy(), -2);
        EXPECT_EQ(scaleX(), -scaleBefore);
    }
}

TEST_F(Movement, HaltedHeroIgnoresWalkingStoppingAndJumping) {
    hero->isHalted = true;
    // Both parts are non-zero, so a stop, a walk or a jump that got through would change at least
    // one of them.
    rb->SetVelocity({4, 1});
    hero->WalkingLeft();
    hero->StopWalking();
    hero->Jump();
    EXPECT_EQ(rb->velocity(), (ember::Vec2{4, 1}));
    // The refused jump must not be spent either.
    EXPECT_TRUE(hero->jumpAvaliable);
    // The bounce off a head is not input and still happens.
    hero->AutoJump();
    EXPECT_FLOAT_EQ(vy(), 9.5f);
}

// The two flags count down from (true, true) through (false, true) to (false, false). A jump takes
// the first flag, then the second, and then does nothing; recovering, bouncing and landing return
// to (true, true).
TEST_F(Movement, JumpStateMachine) {
    // Each step: the vertical velocity before the call, the call, then the expected flags and velocity.
    enum Op { kJump, kRecover, kAuto, kGround };
    struct Step {
        float vyBefore;
        Op op;
        bool first, second;
        float vyAfter;
        // The first jump plays at pitch 1 and the second at 0.65. The bounce, the recovery and the
        // landing do not set it.
        float pitch;  // of the jump sound, 0 when none plays
    } steps[] = {
        {0, kJump, false, true, 9.5f, 1},
        // The second jump replaces a fast fall.
        {-20, kJump, false, false, 9.5f, 0.65f},
        // Nothing left: the velocity stays.
        {-3, kJump, false, false, -3, 0},
        {-3, kRecover, true, true, -3, 0},
        {-3, kJump, false, true, 9.5f, 1},
        // RecoverJump only restores a spent first jump.
        {1, kRecover, true, true, 1, 0},
        {0, kJump, false, true, 9.5f, 1},
        {0, kJump, false, false, 9.5f, 0.65f},
        {-5, kAuto, true, true, 9.5f, 0},
        {0, kJump, false, true, 9.5f, 1},
        {-4, kGround, true, true, -4, 0},
    };
    int i = 0;
    // The steps share one hero and each begins with the flags the previous one left, so a step
    // cannot be moved or removed without changing what the later ones expect.
    for (const Step& s : steps) {
        // The sideways speed of 2 is there to tell a landing, which clears it, from the other
        // three calls, which keep it.
        rb->SetVelocity({2, s.vyBefore});
        // Cleared so that a pitch left over from an earlier jump cannot pass for a new sound.
        gm->JumpSfx->pitch = 0;
        switch (s.op) {
            case kJump:
                hero->Jump();
                break;
            case kRecover:
                hero->RecoverJump();
                break;
            case kAuto:
                hero->AutoJump();
                break;
            case kGround:
                hero->Grounded();
                break;
        }
        EXPECT_EQ(hero->jumpAvaliable, s.first) << "step " << i;
        EXPECT_EQ(hero->secondJumpAvaliable, s.second) << "step " << i;
        EXPECT_FLOAT_EQ(vy(), s.vyAfter) << "step " << i;
        EXPECT_FLOAT_EQ(gm->JumpSfx->pitch, s.pitch) << "step " << i;
        EXPECT_FLOAT_EQ(vx(), s.op == kGround ? 0.0f : 2.0f) << "step " << i;
        // (true, false) never occurs.
        EXPECT_FALSE(hero->jumpAvaliable && !hero->secondJumpAvaliable);
        ++i;
    }
}

TEST_F(Movement, JumpIndicatorsShowTheJumpsLeft) {
    struct Row {
        // The indicators exclude each other: with both jumps left the one for two shows alone,
        // with one left the other does, and with none both are hidden.
        bool first, second, two, one;
    } rows[] = {{true, true, true, false}, {false, true, false, true}, {false, false, false, false}};
    for (const Row& r : rows) {
        hero->jumpAvaliable = r.first;
        hero->secondJumpAvaliable = r.second;
        hero->JumpUIUpdate();
        EXPECT_EQ(hero->Jump2UI->activeSelf(), r.two);
        EXPECT_EQ(hero->Jump1UI->activeSelf(), r.one);
    }
}

TEST_F(Movement, ProbesFindBlocksOnEachSide) {
    struct Row {
        const char* name;
        // Offsets are between centres, so a block's near face is half a unit closer. The floor at
        // -1.0 has its top 0.5 below the hero and is found; at -1.4 the top is 0.9 below and out
        // of reach.
        ember::Vec2 offset;  // of a 1 x 1 block from the hero, facing left
        // A trigger has no solid surface, so the probes must pass over it even where a wall would
        // be found.
        bool trigger;
        bool side, up, down;
    } rows[] = {
        {"wall ahead", {-0.7f, -0.15f}, false, true, false, false},
        {"wall behind", {0.7f, -0.15f}, false, false, false, false},
        {"ceiling", {0, 1.05f}, false, false, true, false},
        {"floor", {0, -1.0f}, false, false, false, true},
        {"too far below", {0, -1.4f}, false, false, false, false},
        {"sensor only", {-0.7f, -0.15f}, true, false, false, false},
    };
    for (const Row& r : rows) {
        ember::GameObject* b = SolidBlock(ember::Vec2{0, 10} + r.offset, "Block", r.trigger);
        // Called directly, so the hero has not moved between placing the block and reading the
        // flags.
        hero->Probe();
        EXPECT_EQ(hero->isSideBlocked, r.side) << r.name;
        EXPECT_EQ(hero->isUpBlocked, r.up) << r.name;
        EXPECT_EQ(hero->isDownBlocked, r.down) << r.name;
        // Removed at once, or the next row's probes would still find this block.
        scene.DestroyImmediate(b);
    }
    // Facing right, the side probe looks the other way.
    hero->WalkingRight();
    // The mirror image of the wall ahead: 0.7 to the right, and 0.15 below the hero's height of
    // 10.
    ember::GameObject* b = SolidBlock({0.7f, 9.85f});
    hero->Probe();
    EXPECT_TRUE(hero->isSideBlocked);
    scene.DestroyImmediate(b);
}

TEST_F(Movement, WalkingIntoAWallSetsNoSpeed) {
    SolidBlock({-0.7f, 9.85f});
    // The frame runs the probes; WalkingLeft relies on the flag they leave.
    Frame();
    ASSERT_TRUE(hero->isSideBlocked);
    rb->SetVelocity({-3, 0});
    hero->WalkingLeft();
    // The old speed of -3 is cleared as well, so he does not keep pushing into the wall.
    EXPECT_EQ(vx(), 0);
}

TEST_F(Movement, WedgedBetweenBlocksBothJumpsComeBackEveryFrame) {
    // These are the ceiling and floor offsets from the probe table, so the upward and downward
    // probes both report a block.
    SolidBlock({0, 11.05f});
    SolidBlock({0, 9.0f});
    for (int i = 0; i < 3; ++i) {
        // Spent again before every frame, so each pass proves a fresh recovery and not one left
        // from the pass before.
        hero->jumpAvaliable = hero->secondJumpAvaliable = false;
        Frame();
        EXPECT_TRUE(hero->jumpAvaliable);
        EXPECT_TRUE(hero->secondJumpAvaliable);
    }
}

TEST_F(Movement, LandingOnABlockGroundsAndRestoresJumps) {
    // This test needs a real fall, so the hero gets his normal gravity back.
    rb->SetGravityScale(Player::kGravityScale);
    SolidBlock({0, 8});
    hero->jumpAvaliable = hero->secondJumpAvaliable = false;
    // A little sideways drift gives the landing something to stop, yet is too slow to carry him
    // off the block first.
    rb->SetVelocity({0.5f, 0});
    Seconds(1.0f);
    EXPECT_EQ(vx(), 0) << "landing stops him";
    EXPECT_TRUE(hero->jumpAvaliable);
    EXPECT_TRUE(hero->secondJumpAvaliable);
    // The block's top is at 8.5 and he rests with his centre half a unit above it, at 9.0.
    EXPECT_NEAR(hero->transform()->position().y, 9.0f, 0.05f);
    EXPECT_TRUE(hero->animator->GetBool("isGrounded"));
}

namespace {
// A stand-in enemy whose damage is the base rule: health minus damage.
struct Dummy : BaseEnemy {
    // Counts calls, so a stomp that struck twice would be noticed even where the health alone
    // might be misread.
    int hits = 0;
    void TakeDamage(int d) override {
        ++hits;
        BaseEnemy::TakeDamage(d);
    }
};
}  // namespace

TEST_F(Movement, FootSensorLandingsByTag) {
    // The argument true includes inactive children in the search.
    PlayerFootTrigger* foot = hero->gameObject()->GetComponentInChildren<PlayerFootTrigger>(true);
    ASSERT_NE(foot, nullptr);
    struct Row {
        const char* tag;
        // Solid ground stops him and restores the jumps, while his vertical speed of -6 is left as
        // it was.
        bool grounds;  // horizontal speed 0 and jumps back
        // A boss throws him up at 9.5 and keeps his sideways speed of 4, without costing him a
        // heart.
        bool bounces;  // vertical speed jumpImpulse and jumps back
        int healthLost;
    } rows[] = {
        {"Block", true, false, 0}, {"BlackBlock", true, false, 0},  {"Box", true, false, 0},
        {"Rock", true, false, 0},  {"GearBlock", true, false, 0},   {"Boss", false, true, 0},
        {"Spike", true, false, 1}, {"GearGround", false, false, 0}, {"Item", false, false, 0},
    };
    for (const Row& r : rows) {
        // The run's opening window is still open here, and the spike's hit would open another;
        // either would hide the lost heart.
        hero->isInvincible = false;
        hero->Health = 3;
        hero->jumpAvaliable = hero->secondJumpAvaliable = false;
        rb->SetVelocity({4, -6});
        // The object is far from the hero, so physics makes no contact of its own and the direct
        // call below is the one landing under test.
        ember::GameObject* g = SolidBlock({50, 50}, r.tag, true);
        foot->OnTriggerEnter2D(*g->GetComponent<ember::Collider2D>());
        EXPECT_EQ(vx(), r.grounds ? 0.0f : 4.0f) << r.tag;
        EXPECT_EQ(vy(), r.bounces ? 9.5f : -6.0f) << r.tag;
        EXPECT_EQ(hero->jumpAvaliable, r.grounds || r.bounces || r.healthLost > 0) << r.tag;
        EXPECT_EQ(hero->Health, 3 - r.healthLost) << r.tag;
        scene.DestroyImmediate(g);
    }
}

TEST_F(Movement, SpikeHurtsOnlyAVulnerableHeroOnFoot) {
    PlayerFootTrigger* foot = hero->gameObject()->GetComponentInChildren<PlayerFootTrigger>(true);
    ember::GameObject* g = SolidBlock({50, 50}, "Spike", true);
    // Starting from 3 hearts, a spike costs one in story mode and three in endless mode.
    // Invincibility or flight prevents the loss, so a spike's hit does not get past invincibility
    // the way a dead end's does.
    struct Row {
        bool invincible, flying;
        GameMode mode;
        int health;
    } rows[] = {{false, false, GameMode::Story, 2},
                {true, false, GameMode::Story, 3},
                {false, true, GameMode::Story, 3},
                {false, false, GameMode::Endless, 0}};
    for (const Row& r : rows) {
        hero->gameObject()->SetActive(true);
        hero->Health = 3;
        // The first row's hit turns this on, so every row sets its own value.
        hero->isInvincible = r.invincible;
        hero->Wingged = r.flying;
        gm->CurrentGameMode = r.mode;
        foot->OnTriggerEnter2D(*g->GetComponent<ember::Collider2D>());
        EXPECT_EQ(hero->Health, r.health);
        if (r.health == 2) {
            EXPECT_TRUE(hero->isInvincible);
        }
        hero->Wingged = false;
    }
    // Three in endless mode: the last row ended the run.
    EXPECT_FALSE(hero->gameObject()->activeSelf());
    EXPECT_FALSE(gm->allowInput);
}

TEST_F(Movement, StompPaysTheMultiplierOnlyOnWeakLowEnemies) {
    PlayerFootTrigger* foot = hero->gameObject()->GetComponentInChildren<PlayerFootTrigger>(true);
    struct Row {
        // A stomp multiplies gems and score by five, from 2 to 10 and from 100 to 500, when health
        // and level are both at most 3. The row with 4 health shows that health is judged before
        // the damage: afterwards it would be 1 and would qualify.
        int health;
        float level;
        int gem, score;
    } rows[] = {
        {3, 3, 10, 500}, {1, 0, 10, 500}, {4, 3, 2, 100}, {3, 4, 2, 100}, {3, 3.5f, 2, 100},
    };
    for (const Row& r : rows) {
        ember::GameObject* g = scene.CreateObject("Enemy");
        g->SetTag("Enemy");
        auto* c = g->AddComponent<ember::CircleCollider2D>(0.4f);
        c->SetTrigger(true);
        auto* e = g->AddComponent<Dummy>();
        e->Health = r.health;
        e->Level = r.level;
        e->Gem = 2;
        e->Score = 100;
        hero->jumpAvaliable = hero->secondJumpAvaliable = false;
        rb->SetVelocity({1, -8});
        // The lowest sword power, so a stomp that used it would take 1 health and not 3.
        hero->Power = 1;
        foot->OnTriggerEnter2D(*c);
        EXPECT_EQ(e->Gem, r.gem) << r.health << " " << r.level;
        EXPECT_EQ(e->Score, r.score) << r.health << " " << r.level;
        // The result is not held at zero: an enemy with 1 health ends at -2.
        EXPECT_EQ(e->Health, r.health - 3) << "a stomp deals 3 whatever the power";
        EXPECT_EQ(e->hits, 1);
        EXPECT_FLOAT_EQ(vy(), 9.5f);
        EXPECT_TRUE(hero->jumpAvaliable);
        scene.DestroyImmediate(g);
    }
}

TEST_F(Movement, LooksFollowTheUpgradeLevels) {
    struct Row {
        // Health levels change the look in steps: the shield appears at 4, the helmet hat at 5,
        // the helm replaces the face at 6, and the magic shield comes at 7. The sword follows
        // power alone.
        int health, power;
        bool face, helm, shield;
        const ember::Sprite *hat, *shieldSprite, *sword;
    };
    Row rows[] = {
        {3, 1, true, false, false, hero->basicHat, nullptr, hero->breadSword},
        {4, 2, true, false, true, hero->basicHat, hero->basicShield, hero->sawSword},
        {5, 3, true, false, true, hero->helmHat, hero->basicShield, hero->wingSword},
        {6, 1, false, true, true, hero->helmHat, hero->basicShield, hero->breadSword},
        {7, 1, false, true, true, hero->helmHat, hero->magicShield, hero->breadSword},
    };
    for (const Row& r : rows) {
        gm->healthData = r.health;
        gm->powerData = r.power;
        hero->SetPlayer();
        EXPECT_EQ(hero->Face->activeSelf(), r.face) << r.health;
        EXPECT_EQ(hero->Helm->gameObject()->activeSelf(), r.helm) << r.health;
        EXPECT_EQ(hero->Shield->gameObject()->activeSelf(), r.shield) << r.health;
        EXPECT_EQ(hero->Hat->sprite, r.hat) << r.health;
        // A null entry means the shield is hidden, so its sprite is not checked.
        if (r.shieldSprite) {
            EXPECT_EQ(hero->Shield->sprite, r.shieldSprite) << r.health;
        }
        EXPECT_EQ(hero->Sword->sprite, r.sword) << r.power;
    }
    // Outside the upgrade ranges the look stays as it was.
    const ember::Sprite* sword = hero->Sword->sprite;
    const bool shield = hero->Shield->gameObject()->activeSelf();
    // Powers 0 and 4 lie on either side of the three swords, and health 9 is above the highest
    // level in the table. Neither may change what the last row left.
    for (int p : {0, 4}) {
        gm->powerData = p;
        gm->healthData = 9;
        hero->SetPlayer();
        EXPECT_EQ(hero->Sword->sprite, sword);
        EXPECT_EQ(hero->Shield->gameObject()->activeSelf(), shield);
    }
}

TEST_F(Movement, GemBonusDecaysWithoutAFloor) {
    hero->gemBonus = 0.1f;
    Seconds(1);
    // The bonus falls by 0.5 a second, so 0.1 becomes about -0.4 after one second and does not
    // stop at zero. The tolerance allows for the time advancing in whole frames.
    EXPECT_NEAR(hero->gemBonus, 0.1f - 0.5f, 0.01f);
}
