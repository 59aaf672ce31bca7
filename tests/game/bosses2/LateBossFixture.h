#pragma once
// The real game scene in the arena of stage 30 (the Copy boss) or 45 (the
// Magician), headless, with helpers to wake the boss and run to its fight.
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/bosses/CopyBoss.h"
#include "game/bosses/MagicianBoss.h"
#include "game/flow/StageCatalog.h"
#include "game/player/Player.h"
#include "game/world/FollowingCamera.h"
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
    // The game camera's projection onto the 1280 x 720 view.
    ember::CameraView View() const {
        return FollowingCamera::instance->mainCam->gameObject()->GetComponent<ember::Camera>()->View(1280,
                                                                                                     720);
    }
};

// What the player must see in a close view of a hall: on screen, below the
// hearts and the boss's health bar.
struct Seen {
    const char* what;
    ember::Vec3 at;
};
inline void ExpectShown(const ember::CameraView& view, std::initializer_list<Seen> seen) {
    constexpr float kBelowBars = 0.18f * 720;
    for (const Seen& s : seen) {
        SCOPED_TRACE(s.what);
        const ember::Vec2 p = view.WorldToScreen(s.at);
        EXPECT_GT(p.x, 0);
        EXPECT_LT(p.x, 1280);
        EXPECT_GT(p.y, kBelowBars);
        EXPECT_LT(p.y, 720);
    }
}

// Whether a shown sprite under `root`, drawn in (aboveOrder, belowOrder) and at
// least `minAlpha` opaque, covers the point `p` of the z = 0 plane.
inline bool Covered(const ember::GameObject* root, ember::Vec2 p, int aboveOrder, int belowOrder = 1 << 30,
                    float minAlpha = 0) {
    std::vector<ember::SpriteRenderer*> sprites;
    root->GetComponentsInChildren<ember::SpriteRenderer>(sprites, true);
    for (const ember::SpriteRenderer* s : sprites) {
        ember::WorldBounds b;
        if (!s->gameObject()->activeSelf() || !s->GetWorldBounds(b)) continue;
        if (s->sortingOrder <= aboveOrder || s->sortingOrder >= belowOrder || s->color.a < minAlpha) continue;
        if (b.rect.Contains(p)) return true;
    }
    return false;
}

}  // namespace emberstep::testing
