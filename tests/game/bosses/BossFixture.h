#pragma once
// The real game scene in the Guardian's arena (story stage 15), headless, with the
// hero walked up to the boss trigger, and a log of the boss's animation states.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/bosses/GuardianBoss.h"
#include "game/flow/StageCatalog.h"
#include "game/player/Player.h"
#include "game/templates/GameScene.h"
#include "tests/game/flow/GameFixture.h"

namespace emberstep::testing {

// Arena spots in world units: the arena is built 120 below the origin.
constexpr float kArenaY = -120;
constexpr float kFloorY = kArenaY - 6;
constexpr ember::Vec2 kTriggerSpot{-12, kFloorY + 1};
constexpr ember::Vec2 kArenaRespawn{-11, kArenaY - 5};
constexpr float kOpening = 5;  // seconds from the trigger to the fight

struct BossFixture : GameFixture {
    GuardianBoss* boss = nullptr;

    void StartArena() {
        Stages* s = FindStoryStage(scene, 15);
        ASSERT_NE(s, nullptr);
        gm->GameSeedSet(*s);
        gm->GameStart();
        ember::GameObject* arena = gm->bossArena.Get();
        ASSERT_NE(arena, nullptr);
        boss = arena->GetComponentInChildren<GuardianBoss>(true);
        ASSERT_NE(boss, nullptr);
        // Tough enough to stand through any test's fight.
        gm->player->Health = 999;
    }
    // The hero steps onto the trigger line.
    void Wake() {
        PutHero(kTriggerSpot.x, kTriggerSpot.y);
        Frames(4);
    }
    // Through the opening: StartFight has run.
    void ToFight() {
        Wake();
        while (boss->phase() != GuardianBoss::Phase::Fighting && scene.time.time < 60) Frames(1);
    }
    // Up out of the fight's reach, held still.
    void Aside() {
        PinHero();
        PutHero(-13, kArenaY + 7);
    }
    std::string State() const { return std::string(boss->animator->currentStateName()); }
    bool Attacking() const {
        const std::string s = State();
        return s == "GroundAttack" || s == "BulletSlashAttack" || s == "BulletAttack";
    }
    // An arena piece by name, whether it is shown or not (the boss's own handles end
    // when a piece is switched off).
    ember::GameObject* Piece(const char* name) const {
        ember::Transform* t = gm->bossArena.Get()->transform()->Find(name);
        return t ? t->gameObject() : nullptr;
    }
    float Now() const { return float(scene.time.time); }
};

}  // namespace emberstep::testing
