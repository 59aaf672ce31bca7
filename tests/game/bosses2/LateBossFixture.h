#pragma once
// The real game scene in the arena of stage 30 (the Copy boss) or 45 (the
// Magician), headless, with helpers to wake the boss and run to its fight.
#include <vector>

#include "engine/core/GameObject.h"
#include "game/bosses/CopyBoss.h"
#include "game/bosses/MagicianBoss.h"
#include "game/flow/StageCatalog.h"
#include "game/player/Player.h"
#include "tests/game/flow/GameFixture.h"

namespace emberstep::testing {

// The arenas are built 120 below the origin, like the Guardian's.
constexpr float kLateArenaY = -120;
constexpr ember::Vec2 kLateTrigger{-12, kLateArenaY - 5};

struct LateBossFixture : GameFixture {
    ember::GameObject* arena = nullptr;

    template <class Boss>
    Boss* StartArena(int level) {
        Stages* s = FindStoryStage(scene, level);
        EXPECT_NE(s, nullptr);
        if (!s) return nullptr;
        gm->GameSeedSet(*s);
        gm->GameStart();
        arena = gm->bossArena.Get();
        EXPECT_NE(arena, nullptr);
        if (!arena) return nullptr;
        gm->player->Health = 999;
        return arena->GetComponentInChildren<Boss>(true);
    }
    void Wake() {
        PutHero(kLateTrigger.x, kLateTrigger.y);
        Frames(4);
    }
    void Seconds(float s) { Frames(int(s / kDt + 0.5f)); }
    float Now() const { return float(scene.time.time); }
    ember::GameObject* Piece(const char* name) const {
        ember::Transform* t = arena->transform()->Find(name);
        return t ? t->gameObject() : nullptr;
    }
    template <class T>
    int CountLive() const {
        return int(Handed<T>().size());
    }
};

}  // namespace emberstep::testing
