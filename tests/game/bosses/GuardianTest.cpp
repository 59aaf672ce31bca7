// The Guardian's fight in its arena: the trigger, the opening, hits and their
// invincibility, the pattern loop and its pauses, the defeat scene and the reward,
// a defeat of the hero mid-fight, and leaving the arena mid-fight.
#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/services/Localization.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "game/enemies/SpiralEnemy.h"
#include "game/world/Bullet.h"
#include "game/world/DropItems.h"
#include "game/world/FollowingCamera.h"
#include "tests/engine/services/TempFolder.h"
#include "tests/game/bosses/BossFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

using Phase = GuardianBoss::Phase;

// Gives an empty string when there is no dialogue text, so a comparison fails with a message
// instead of following a null.
std::string Dialogue(const GameManager& gm) {
    return gm.bossDialogue ? gm.bossDialogue->text : std::string();
}

TEST_F(BossFixture, TheTriggerWakesTheBossOnceAndMovesTheRespawnIntoTheArena) {
    StartArena();
    EXPECT_FALSE(boss->gameObject()->activeSelf());
    EXPECT_EQ(boss->phase(), Phase::Sleeping);
    Wake();
    EXPECT_EQ(boss->phase(), Phase::Opening);
    EXPECT_EQ(boss->Health, 11);
    EXPECT_FALSE(gm->allowInput);
    EXPECT_NEAR(gm->respawnPoint.x, kArenaRespawn.x, 1e-4);
    EXPECT_NEAR(gm->respawnPoint.y, kArenaRespawn.y, 1e-4);
    EXPECT_TRUE(Piece("PermanentLock")->activeSelf());
    EXPECT_EQ(FollowingCamera::instance->Target(), boss->Center.Get());
    // At 121 frames a second the opening is 605 frames. Ten more allow for the frame on which the
    // trigger fired.
    Frames(int(kOpening * 121) + 10);
    EXPECT_EQ(boss->phase(), Phase::Fighting);
    EXPECT_TRUE(gm->allowInput);
    // Back across the line after a respawn: no second opening.
    PutHero(kTriggerSpot.x - 2, kTriggerSpot.y);
    // The game needs frames with the hero off the line, so that the next Wake is a real second
    // crossing.
    Frames(10);
    Wake();
    EXPECT_EQ(boss->phase(), Phase::Fighting);
    // A pending "Ready" call would mean that a second opening had been scheduled, even if the
    // phase had not changed yet.
    EXPECT_FALSE(boss->IsInvoking("Ready"));
    EXPECT_TRUE(gm->allowInput);
}

TEST_F(BossFixture, TheOpeningSpeaksTwoStartLinesThenTheFightLine) {
    StartArena();
    Wake();
    ember::Localization& loc = ember::Localization::Main();
    const auto start = loc.GetLines("Story/StoryLemgo1");
    ASSERT_GE(start.size(), 2u);
    EXPECT_EQ(Dialogue(*gm), start[0]);
    // 2.6 s comes to 314 frames, which lands after the first change of line but before the second.
    // The same step again makes 628, past the 605 of the whole opening.
    Frames(int(2.6f * 121));
    EXPECT_EQ(Dialogue(*gm), start[1]);
    EXPECT_TRUE(Piece("Star")->activeSelf());
    EXPECT_TRUE(Piece("LockText")->activeSelf());
    Frames(int(2.6f * 121));
    EXPECT_EQ(Dialogue(*gm), loc.Get("Story/Boss1"));
    EXPECT_FALSE(Piece("LockText")->activeSelf());
}

TEST_F(BossFixture, HardModeSpeaksTheThirdAndFourthTerms) {
    // Set before the arena starts, so the mode is already known whenever the boss picks its lines.
    gm->hardModeSwitched = true;
    StartArena();
    Wake();
    ember::Localization& loc = ember::Localization::Main();
    EXPECT_EQ(boss->lines.start, loc.GetLines("Story/StoryLemgo3"));
    EXPECT_EQ(boss->lines.end, loc.GetLines("Story/StoryLemgo4"));
    EXPECT_EQ(Dialogue(*gm), loc.GetLines("Story/StoryLemgo3")[0]);
}

TEST(BossLinesTest, AShortTranslationShowsEmptyLinesAndWarnsOnce) {
    ember::Log::SetQuiet(true);
    ember::Log::StartCapture();
    // A term the table lacks reads as its own key: one line where two and three are read.
    const BossLines lines = BossLines::Load("Story/NoSuchBoss", false, 2, 3);
    // Capture ends before At is called, so the counts below cover only the warnings that Load
    // gives.
    const auto log = ember::Log::StopCapture();
    ASSERT_EQ(lines.start.size(), 1u);
    EXPECT_EQ(BossLines::At(lines.start, 0), "Story/NoSuchBoss1");
    // Reading past the last line gives an empty string, so a short translation leaves a gap in the
    // scene and does not stop it.
    EXPECT_EQ(BossLines::At(lines.start, 1), "");
    EXPECT_EQ(BossLines::At(lines.end, 2), "");
    // One warning is due for each term, not for each missing line: the end term is two lines short
    // and still warns once. Other captured log lines are skipped.
    int start = 0, end = 0;
    for (const std::string& l : log) {
        if (l.find("boss dialogue") == std::string::npos) continue;
        start += l.find("Story/NoSuchBoss1") != std::string::npos;
        end += l.find("Story/NoSuchBoss2") != std::string::npos;
    }
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 1);
}

TEST_F(BossFixture, AHitDuringTheInvincibleWindowChangesNothing) {
    StartArena();
    ToFight();
    Aside();
    // No damage is given, so the default of 1 applies and 11 becomes 10.
    boss->OnHit({HitBy::Shot});
    EXPECT_EQ(boss->Health, 10);
    EXPECT_TRUE(boss->isInvincible);
    // 4.9 s is 592 frames, inside the window of 605. The 24 frames added further down make 616,
    // just past it.
    Frames(int(4.9f * 121));
    boss->OnHit({HitBy::Sword, 3});
    EXPECT_EQ(boss->Health, 10) << "still inside the 5 s window";
    Frames(int(0.2f * 121));
    EXPECT_FALSE(boss->isInvincible);
    boss->OnHit({HitBy::Sword, 3});
    // Only the last sword blow counts: 10 - 3 = 7. Had the blocked one landed too, this would be
    // 4.
    EXPECT_EQ(boss->Health, 7);
}

TEST_F(BossFixture, TheFirstAttackIsTheGroundAttackThreeSecondsIntoTheFight) {
    StartArena();
    ToFight();
    Aside();
    // ToFight stops on the first frame that shows the Fighting phase, so the measured time can be
    // off by a frame or so. The check below allows two and a half.
    const float fightStart = Now();
    while (!Attacking() && Now() < fightStart + 10) Frames(1);
    // The loop also ends after ten seconds without an attack, and then this check reports the
    // state the boss was stuck in.
    EXPECT_EQ(State(), "GroundAttack");
    EXPECT_NEAR(Now() - fightStart, 3, 2.5f / 121);
}

// One blow to a fresh boss with 11 health, and the rest expected between its attacks afterwards.
struct PauseCase {
    int damage;
    float pause;
};
// GoogleTest calls this to describe the parameter: a damage of 3 prints "health 8".
void PrintTo(const PauseCase& c, std::ostream* os) {
    *os << "health " << 11 - c.damage;
}
class GuardianPauses : public BossFixture, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(GuardianPauses, TheRestBetweenAttacksFollowsHealth) {
    StartArena();
    ToFight();
    Aside();
    boss->TakeDamage(GetParam().damage);
    // Hurt, it attacks every time: each rest is the gap from one attack's end to the next's start.
    std::vector<float> gaps;
    // Negative until an attack has been seen to end, so the first attack adds no gap: there is no
    // earlier end to measure from.
    float ended = -1;
    bool was = false;
    // The time limit keeps a boss that stops attacking from hanging the test. The count check
    // after the loop then fails.
    while (gaps.size() < 3 && Now() < 60) {
        Frames(1);
        // Comparing with the previous frame finds the edges. An attack that ends at 10 s and a
        // next one that starts at 12.5 s give a gap of 2.5.
        const bool now = Attacking();
        if (was && !now) ended = Now();
        if (!was && now && ended >= 0) gaps.push_back(Now() - ended);
        was = now;
    }
    ASSERT_EQ(gaps.size(), 3u);
    for (float g : gaps) EXPECT_NEAR(g, GetParam().pause, 2.5f / 121);
}

// The two cases sit on either side of the change: 8 health left still rests 2.5 s, while 7 rests
// only 0.5 s.
INSTANTIATE_TEST_SUITE_P(Health, GuardianPauses, ::testing::Values(PauseCase{3, 2.5f}, PauseCase{4, 0.5f}));

// Which attacks the boss starts over a stretch of its fight.
struct AttackTally {
    int ground = 0, slash = 0, fan = 0;
};
// Counts entries into an attack state, sampled once a frame. An attack already running at the
// start is not counted, and two of the same kind in a row count as two only if another state shows
// between them.
AttackTally Tally(BossFixture& f, float seconds) {
    AttackTally t;
    std::string last = f.State();
    const float until = f.Now() + seconds;
    while (f.Now() < until) {
        f.Frames(1);
        const std::string s = f.State();
        if (s != last) {
            // The comparison adds 1 when true and 0 when false.
            t.ground += s == "GroundAttack";
            t.slash += s == "BulletSlashAttack";
            t.fan += s == "BulletAttack";
        }
        last = s;
    }
    return t;
}

TEST_F(BossFixture, NoBulletFansBeforeTheFirstHit) {
    StartArena();
    ToFight();
    Aside();
    const AttackTally untouched = Tally(*this, 60);
    EXPECT_EQ(untouched.fan, 0);
    // Gives the zero above its meaning: no fans proves nothing unless the boss was attacking all
    // the while.
    EXPECT_GT(untouched.ground + untouched.slash, 3);
    boss->TakeDamage(1);
    const AttackTally hurt = Tally(*this, 60);
    EXPECT_GT(hurt.fan, 0) << "once hit, a third of its attacks are fans";
}

TEST_F(BossFixture, TheFanIsFifteenPenetratingShotsInThreeRowsBeforeTheBoss) {
    StartArena();
    ToFight();
    Aside();
    // Called directly, so the test does not depend on when the pattern picks a fan.
    boss->BulletAttack();
    std::vector<Bullet*> shots;
    for (Bullet* b : Handed<Bullet>()) shots.push_back(b);
    ASSERT_EQ(shots.size(), 15u);
    int big = 0;
    for (Bullet* b : shots) {
        EXPECT_TRUE(b->penerateWall);
        // Three of the fifteen shots must have this size, and the other twelve must not.
        big += b->Size == 5;
    }
    EXPECT_EQ(big, 3);
}

// Defeats the boss and plays its scene up to the reward gems.
void DefeatToReward(BossFixture& f) {
    // A blow equal to the remaining health defeats the boss at once, whatever it has already lost.
    f.boss->TakeDamage(f.boss->Health);
    ASSERT_EQ(f.boss->phase(), Phase::Defeated);
    // 435 frames, enough for the second end line and the reward to appear. The callers look at the
    // gems right after this.
    f.Frames(int(3.6f * 121));
}

TEST_F(BossFixture, TheThirdEndLineAndTheExitWaitOnTheRewardGems) {
    StartArena();
    ToFight();
    Aside();
    const auto endLines = ember::Localization::Main().GetLines("Story/StoryLemgo2");
    ASSERT_GE(endLines.size(), 3u);
    boss->TakeDamage(boss->Health);
    EXPECT_EQ(Dialogue(*gm), endLines[0]);
    EXPECT_FALSE(gm->allowPause);
    Frames(int(3.6f * 121));
    EXPECT_EQ(Dialogue(*gm), endLines[1]);
    ASSERT_FALSE(boss->Items.empty());
    // Twenty idle seconds show that the scene waits for the gems and not for a timer.
    Frames(20 * 121);
    EXPECT_EQ(Dialogue(*gm), endLines[1]) << "gems still lying there";
    EXPECT_TRUE(Piece("Lid")->activeSelf());
    EXPECT_FALSE(gm->clearSoul->activeSelf());
    // Switching the gems off counts as having collected them. A handle may already be empty, hence
    // the check on each.
    for (ember::ObjectHandle& h : boss->Items)
        if (ember::GameObject* g = h.Get()) g->SetActive(false);
    Frames(int(0.6f * 121));
    EXPECT_EQ(Dialogue(*gm), endLines[2]);
    Frames(int(2.5f * 121));
    EXPECT_FALSE(Piece("Lid")->activeSelf());
    for (const char* step : {"StepLeft", "StepRight", "StepTop"})
        EXPECT_TRUE(Piece(step)->activeSelf()) << step;
    EXPECT_TRUE(gm->clearSoul->activeSelf());
    EXPECT_EQ(Dialogue(*gm), "");
    // The camera stays on the opened exit for a while before it returns to the hero, so its target
    // is checked only after two more seconds.
    Frames(2 * 121);
    EXPECT_EQ(FollowingCamera::instance->Target(), hero());
}

TEST_F(BossFixture, TheDumpShowsTheBossTheElitesTheLineAndTheRewards) {
    StartArena();
    nlohmann::json before;
    scene.Dump(before);
    EXPECT_EQ(before["boss"]["phase"], "sleeping");
    ToFight();
    // One blow sets up two of the values below: health 10 of 11, and the invincible window that
    // follows a hit.
    boss->TakeDamage(1);
    // An extra enemy to fill the "elites" list. The boss has its own entry, so the list must hold
    // exactly one.
    gm->SpawnSpiral({0, kArenaY})->SetEnemy(5);
    nlohmann::json j;
    scene.Dump(j);
    EXPECT_EQ(j["boss"]["kind"], "Guardian");
    EXPECT_EQ(j["boss"]["health"], 10);
    EXPECT_EQ(j["boss"]["max"], 11);
    EXPECT_EQ(j["boss"]["invincible"], true);
    EXPECT_EQ(j["boss"]["phase"], "fighting");
    EXPECT_EQ(j["bossHud"]["dialogue"], ember::Localization::Main().Get("Story/Boss1"));
    ASSERT_EQ(j["elites"].size(), 1u);
    EXPECT_EQ(j["elites"][0]["kind"], "Spiral");
    EXPECT_EQ(j["elites"][0]["health"], 3);
    EXPECT_EQ(j["elites"][0]["attackCount"], 0);
    EXPECT_EQ(j["elites"][0]["state"], "waiting");
    EXPECT_EQ(j["rewards"]["GuardianBossReward"], false);
}

// Whether the boss was beaten before, and how many mega gems this win should pay.
struct RewardCase {
    const char* name;
    bool wonBefore;
    size_t megaGems;
};
void PrintTo(const RewardCase& c, std::ostream* os) {
    *os << c.name;
}
// With a settings folder, so that what the first win saves can be read back.
class GuardianReward : public BossFixture, public ::testing::WithParamInterface<RewardCase> {
protected:
    void SetUp() override {
        // Added before the base SetUp runs, so that whatever it builds finds the services and
        // their folder in place.
        scene.AddSystem<ember::Services>(dir.path());
        BossFixture::SetUp();
    }
    ember::testing::TempFolder dir;
};

TEST_P(GuardianReward, TheFirstWinPaysEveryPointAndSavesLaterWinsOne) {
    const RewardCase& c = GetParam();
    gm->GuardianBossReward = c.wonBefore;
    // Saves the starting flag too. For a first win the stored value is then false, and only the
    // win itself can turn it true.
    gm->Save();
    StartArena();
    ToFight();
    Aside();
    DefeatToReward(*this);
    size_t mega = 0;
    for (DropItems* d : Handed<DropItems>()) mega += d->itemType == ItemType::MegaGem;
    EXPECT_EQ(mega, c.megaGems);
    EXPECT_EQ(boss->Items.size(), c.megaGems);
    EXPECT_TRUE(gm->GuardianBossReward);
    // The request is raised by the first win only, so it is the opposite of having won before.
    EXPECT_EQ(gm->RequestReview, !c.wonBefore);
    // Cleared in memory before loading, so a true flag afterwards can have come only from what was
    // saved.
    gm->GuardianBossReward = false;
    gm->Load();
    EXPECT_TRUE(gm->GuardianBossReward) << "the flag was saved at once";
}

INSTANTIATE_TEST_SUITE_P(Wins, GuardianReward,
                         ::testing::Values(RewardCase{"First", false, 5}, RewardCase{"Second", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BossFixture, AHeroDefeatedMidFightRevivesAtTheArenaRespawnAndTheBossKeepsItsHealth) {
    StartArena();
    ToFight();
    // Plenty of gems, so that reviving for gems cannot fail for want of them.
    gm->gemData = 5000;
    boss->TakeDamage(2);
    Frames(60);
    gm->player->TakeDamage(gm->player->Health, true);
    // The defeat plays out before the hero is switched off, and reviving is tried only after that.
    Frames(3 * 121);
    ASSERT_FALSE(hero()->activeSelf());
    gm->ClickGemRevive();
    Frames(2);
    ASSERT_TRUE(hero()->activeSelf());
    // The arena's respawn is at x = -11, one unit past the trigger spot at -12.
    EXPECT_NEAR(hero()->transform()->position().x, kArenaRespawn.x, 0.05f);
    EXPECT_EQ(boss->Health, 9);
    EXPECT_EQ(boss->phase(), Phase::Fighting);
    // The fight's repeating call has to survive the hero's defeat. Without it the boss would keep
    // its phase but stand idle.
    EXPECT_TRUE(boss->IsInvoking("Walking"));
}

TEST_F(BossFixture, ABulletWhoseBossHasGoneKeepsFlying) {
    StartArena();
    ToFight();
    Aside();
    boss->BulletAttack();
    Bullet* shot = Handed<Bullet>().front();
    const float x0 = shot->transform()->position().x;
    // Switched off first and then destroyed, while the shot is still in flight. The frames that
    // follow let the removal take effect.
    gm->bossArena.Get()->SetActive(false);
    scene.Destroy(gm->bossArena.Get());
    Frames(10);
    EXPECT_TRUE(shot->gameObject()->activeSelf());
    // The handle reads as null once the boss is gone, so the bullet has to fly on without its
    // shooter.
    EXPECT_EQ(shot->Shooter.Get(), nullptr);
    EXPECT_NE(shot->transform()->position().x, x0);
}

// The ways to leave a run: start the same arena again, start another story stage, or go back to
// the menu.
enum class Leave { Restart, Story, Menu };
struct LeaveCase {
    const char* name;
    Leave how;
    float after;  // seconds after the trigger
};
void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name;
}
class LeavingMidFight : public BossFixture, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingMidFight, LeavesNoCallOrCameraOnTheOldArena) {
    const LeaveCase& c = GetParam();
    StartArena();
    Wake();
    // 1 s falls inside the five-second opening, with its calls still pending. 8 s falls about
    // three seconds into the fight.
    Frames(int(c.after * 121));
    // A copy, because the game's own handle moves on to the new arena on a restart. This one turns
    // null when the old arena is freed.
    const ember::ObjectHandle old = gm->bossArena;
    // Kept only to compare addresses. The object is freed further down, so the pointer must not be
    // followed after that.
    const ember::GameObject* oldCentre = Piece("Center");
    switch (c.how) {
        case Leave::Restart:
            // This also points `boss` at the new arena's boss.
            StartArena();
            break;
        case Leave::Story:
            Start(StoryStage(2, {BlockRule(0, 0)}));
            break;
        case Leave::Menu:
            // What the return button leaves behind: no run, the camera where it was.
            gm->CurrentGameMode = GameMode::Ready;
            break;
    }
    Frames(3);
    EXPECT_EQ(old.Get(), nullptr) << "the old arena is gone";
    EXPECT_NE(FollowingCamera::instance->Target(), oldCentre) << "the camera follows nothing freed";
    int bosses = 0;
    // Objects marked as destroyed can still be in the list, so they are skipped.
    for (ember::GameObject* g : scene.objects())
        if (!g->destroyed() && g->GetComponent<GuardianBoss>()) ++bosses;
    EXPECT_EQ(bosses, c.how == Leave::Restart ? 1 : 0);
    // The old opening's calls never come: no music, no input handed back.
    Frames(6 * 121);
    // Only a restart leaves `boss` pointing at a live object. After the other two ways it belongs
    // to the freed arena and must not be touched.
    if (c.how == Leave::Restart) {
        EXPECT_EQ(boss->phase(), Phase::Sleeping);
        EXPECT_FALSE(gm->BossBgm->gameObject()->activeInHierarchy());
    }
}

// The last argument turns each case's name into part of the test's name, where GoogleTest allows
// no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Ways, LeavingMidFight,
                         ::testing::Values(LeaveCase{"RestartInOpening", Leave::Restart, 1},
                                           LeaveCase{"RestartInFight", Leave::Restart, 8},
                                           LeaveCase{"StoryInFight", Leave::Story, 8},
                                           LeaveCase{"MenuInOpening", Leave::Menu, 1},
                                           LeaveCase{"MenuInFight", Leave::Menu, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
