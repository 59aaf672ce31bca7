// What the late halls and the game's ending show in the window: no empty void
// under a hall, and texts of the ending that read over a dimmed view.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/WorldText.h"
#include "game/story/Ending.h"
#include "game/world/Souls.h"
#include "tests/game/bosses2/LateBossFixture.h"

namespace emberstep::testing {
namespace {

// The halls' haze, drawn over their backdrop and behind everything that has a shape.
constexpr int kHaze = -9;

struct HallLook : LateBossFixture, ::testing::WithParamInterface<int> {};

// The fight's views sit on the hero, so on the floor a third of the screen lies
// below it: stone, from the floor down to the dead end, not the bare backdrop.
TEST_P(HallLook, TheHallStandsOnStoneDownToTheDeadEnd) {
    if (GetParam() == 30)
        ASSERT_NE(StartArena<CopyBoss>(30), nullptr);
    else
        ASSERT_NE(StartArena<MagicianBoss>(45), nullptr);
    const float deadEnd = gm->deadEnd->transform()->position().y;
    for (float x = -27; x <= 15; x += 3)
        for (float y = kLateArenaY - 7.1f; y > deadEnd; y -= 1.5f) {
            SCOPED_TRACE(::testing::Message() << "x " << x << ", y " << y - kLateArenaY);
            EXPECT_TRUE(Covered(arena, {x, y}, kHaze));
        }
}

INSTANTIATE_TEST_SUITE_P(LateHalls, HallLook, ::testing::Values(30, 45));

// The last flight is watched from far back (72 x 40 units around the centre):
// the hall's dark backdrop still fills the whole view, with no bare black edge.
TEST_F(LateBossFixture, TheCopyBossFlightIsSeenOverTheHallsBackdrop) {
    CopyBoss* boss = StartArena<CopyBoss>(30);
    ASSERT_NE(boss, nullptr);
    Wake();
    while (boss->phase() != CopyBoss::Phase::Fighting && Now() < 60) Frames(1);
    boss->Health = 1;
    boss->isInvincible = false;
    boss->TakeDamage(1);
    Frames(1);
    ASSERT_EQ(boss->phase(), CopyBoss::Phase::Flying);
    const ember::Rect view = View().VisibleRect(0);
    for (ember::Vec2 p :
         {ember::Vec2{view.x, view.y}, ember::Vec2{view.x + view.w, view.y},
          ember::Vec2{view.x, view.y + view.h}, ember::Vec2{view.x + view.w, view.y + view.h}})
        EXPECT_TRUE(Covered(arena, p, kHaze - 2)) << "at " << p.x << ", " << p.y - kLateArenaY;
}

Ending* Playing(ember::Scene& scene) {
    for (ember::GameObject* g : scene.objects())
        if (!g->destroyed() && g->activeInHierarchy())
            if (Ending* e = g->GetComponent<Ending>()) return e;
    return nullptr;
}

// Each text of the ending (story, true story, star condition, credits) lies over
// a veil that dims the whole view: the arena, the figure and its stars behind.
TEST_F(LateBossFixture, EveryTextOfTheEndingReadsOverADimmedView) {
    ASSERT_NE(StartArena<MagicianBoss>(45), nullptr);
    gm->clearSoul->SetActive(true);
    gm->clearSoul->GetComponent<Souls>()->GameClear();
    Ending* e = Playing(scene);
    ASSERT_NE(e, nullptr);
    while (!e->Story->activeSelf() && Now() < 60) Frames(1);
    ASSERT_TRUE(e->Story->activeSelf());
    // Everything of the final scene draws below its texts' veil.
    int below = -(1 << 30);
    std::vector<ember::SpriteRenderer*> sprites;
    e->Didored->gameObject()->GetComponentsInChildren<ember::SpriteRenderer>(sprites, true);
    for (const ember::SpriteRenderer* s : sprites) below = std::max(below, s->sortingOrder);
    below = std::max(below, e->Star->sortingOrder);
    const ember::Rect view = View().VisibleRect(0);
    for (ember::GameObject* text : {e->Story, e->HardStory, e->Condition, e->Credits}) {
        SCOPED_TRACE(text->name());
        text->SetActive(true);
        const int lines = text->GetComponent<ember::WorldText>()->sortingOrder;
        for (ember::Vec2 p :
             {ember::Vec2{view.x, view.y}, ember::Vec2{view.x + view.w, view.y},
              ember::Vec2{view.x, view.y + view.h}, ember::Vec2{view.x + view.w, view.y + view.h},
              ember::Vec2{view.x + view.w * 0.5f, view.y + view.h * 0.5f}})
            EXPECT_TRUE(Covered(text, p, below, lines, 0.75f)) << "at " << p.x << ", " << p.y;
    }
}

}  // namespace
}  // namespace emberstep::testing
