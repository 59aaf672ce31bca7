// What the player reads and sees over the play: plates under the HUD's texts,
// the boss's line giving the play back, an opaque game-over frame, the ending's
// figure on the floor, the hall star in the openings and the safe palette on
// the dead end and the pickup bursts.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/bosses/BossLines.h"
#include "game/flow/GameOverPanel.h"
#include "game/story/Ending.h"
#include "game/ui/TextBacking.h"
#include "game/world/DeadEndGlow.h"
#include "game/world/DropItems.h"
#include "game/world/Particles.h"
#include "game/world/Souls.h"
#include "tests/game/bosses2/LateBossFixture.h"

namespace emberstep::testing {
namespace {

// The stage label over the playfield: a plate as wide as the text and a little
// more, that goes away while the label is empty.
TEST_F(GameFixture, TheStageLabelSitsOnAPlateSizedToItsText) {
    Start(StoryStage(3, {BlockRule(1, 1)}));
    Frames(2);
    ember::Transform* plateAt = gm->StoryHud->transform()->Find("mapTextBacking");
    ASSERT_NE(plateAt, nullptr);
    auto* plate = plateAt->gameObject()->GetComponent<ember::UIImage>();
    ASSERT_FALSE(gm->mapText->text.empty());
    const float textWidth = gm->mapText->PreferredSize().x;
    EXPECT_FLOAT_EQ(plate->rectTransform()->sizeDelta.x, textWidth + 2 * TextBacking::kPadX);
    EXPECT_EQ(plate->color.a, TextBacking::kTone.a);

    gm->mapText->SetText("");
    Frames(1);
    EXPECT_EQ(plate->color.a, 0);
    gm->mapText->SetText("12-12");
    Frames(1);
    EXPECT_GT(plate->rectTransform()->sizeDelta.x, textWidth + 2 * TextBacking::kPadX);
    EXPECT_EQ(plate->color.a, TextBacking::kTone.a);
}

// A line stays at full strength long enough to read, then fades; its text is
// kept, a new line comes back whole, and a paused fight keeps what it shows.
TEST_F(GameFixture, ABossLineFadesAfterItHasBeenReadAndANewOneShowsWhole) {
    Start(StoryStage(3, {BlockRule(1, 1)}));
    ember::Text* line = gm->bossDialogue;
    ASSERT_NE(line, nullptr);
    const float own = line->color.a;
    ShowBossLine(*gm, "Bring it down!");
    Frames(int(3.5f / kDt));
    EXPECT_EQ(line->color.a, own);
    Frames(int(1.6f / kDt));
    EXPECT_EQ(line->color.a, 0);
    EXPECT_EQ(line->text, "Bring it down!");

    ShowBossLine(*gm, "Again!");
    Frames(1);
    EXPECT_EQ(line->color.a, own);
    Frames(int(4.5f / kDt));
    const float halfway = line->color.a;
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, own);
    scene.time.timeScale = 0;
    Frames(121);
    EXPECT_EQ(line->color.a, halfway);
}

// Nothing behind the game-over frame shows through it: not the boss's line, which
// draws on a canvas under it, nor a bright backdrop.
TEST_F(GameFixture, TheGameOverFrameHidesTheBossLineBehindIt) {
    ember::GameObject* root = gm->gameOverPanel->gameObject();
    auto* frame = root->transform()->Find("Frame")->gameObject()->GetComponent<ember::UIImage>();
    EXPECT_EQ(frame->color.a, 1);
    const ember::Canvas* over = root->GetComponentInParent<ember::Canvas>();
    const ember::Canvas* line = gm->bossDialogue->gameObject()->GetComponentInParent<ember::Canvas>();
    EXPECT_GT(over->sortOrder, line->sortOrder);
}

// Nor does the play behind the pause frame: the tutorial line and the blocks stay
// out of its buttons.
TEST_F(GameFixture, ThePauseFrameHidesThePlayBehindIt) {
    ember::Transform* frame = gm->PauseUI->transform()->Find("Frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->gameObject()->GetComponent<ember::UIImage>()->color.a, 1);
}

Ending* Playing(ember::Scene& scene) {
    for (ember::GameObject* g : scene.objects())
        if (!g->destroyed() && g->activeInHierarchy())
            if (Ending* e = g->GetComponent<Ending>()) return e;
    return nullptr;
}

// The clear soul floats above the floor of the Magician's hall; the figure of the
// ending stands on that floor, and stays on it while he idles.
TEST_F(LateBossFixture, TheEndingFigureStandsOnTheHallFloor) {
    ASSERT_NE(StartArena<MagicianBoss>(45), nullptr);
    gm->clearSoul->SetActive(true);
    gm->clearSoul->GetComponent<Souls>()->GameClear();
    Ending* e = Playing(scene);
    ASSERT_NE(e, nullptr);
    const float floorTop = kLateArenaY - 6;
    ember::Transform* figure = e->Didored->transform();
    EXPECT_NEAR(figure->position().y - e->figureFeet, floorTop, 0.01f);
    // The glow and the stars stay centred on him.
    EXPECT_EQ(e->Aura->transform()->position().y, figure->position().y);
    EXPECT_EQ(e->Star->transform()->position().y, figure->position().y);
    Seconds(1);
    EXPECT_NEAR(figure->position().y - e->figureFeet, floorTop, 0.01f);
}

// Half the star's drawn size, in world units.
constexpr float kStarHalf = 0.7f;

struct HallStar : LateBossFixture, ::testing::WithParamInterface<int> {};

// Shown at the opening's second line, the star is seen whole in the opening's
// view, clear of the bars at the top, up to the moment the fight starts.
TEST_P(HallStar, TheStarIsInTheOpeningsView) {
    auto opening = [&] {
        if (GetParam() == 30)
            return arena->GetComponentInChildren<CopyBoss>(true)->phase() == CopyBoss::Phase::Opening;
        return arena->GetComponentInChildren<MagicianBoss>(true)->phase() == MagicianBoss::Phase::Appearing;
    };
    if (GetParam() == 30)
        ASSERT_NE(StartArena<CopyBoss>(30), nullptr);
    else
        ASSERT_NE(StartArena<MagicianBoss>(45), nullptr);
    Wake();
    ember::GameObject* star = Piece("Star");
    ASSERT_NE(star, nullptr);
    while (!star->activeSelf() && Now() < 30) Frames(1);
    ASSERT_TRUE(star->activeSelf());
    ASSERT_TRUE(opening());
    // The bottom of the boss's health bar, in pixels of a 720-high view.
    const ember::Rect bar =
        gm->enemyHealthUI->transform()->parent()->gameObject()->GetComponent<ember::RectTransform>()->rect();
    const float barBottom = (ember::Canvas::kReferenceHeight - bar.y) / ember::Canvas::kReferenceHeight * 720;
    int seen = 0;
    while (opening() && Now() < 60) {
        const ember::Vec3 at = star->transform()->position();
        if (seen++ % 60 == 0) {
            const ember::Vec2 top = View().WorldToScreen({at.x, at.y + kStarHalf, 0});
            const ember::Vec2 bottom = View().WorldToScreen({at.x, at.y - kStarHalf, 0});
            EXPECT_GT(top.y, barBottom) << "at " << Now() << " s";
            EXPECT_LT(bottom.y, 720);
            EXPECT_GT(top.x, 0);
            EXPECT_LT(top.x, 1280);
        }
        Frames(1);
    }
    EXPECT_GT(seen, 60);
}

INSTANTIATE_TEST_SUITE_P(LateHalls, HallStar, ::testing::Values(30, 45));

// With the colour-blind-safe palette the dead end glows in the hazard colour and
// a pickup bursts in the item colour (not the hero's); back on the themes both
// wear their own colours again.
TEST_F(GameFixture, TheSafePaletteCoversTheDeadEndAndThePickupBursts) {
    Start(StoryStage(3, {BlockRule(1, 1)}));
    Frames(2);
    auto* glow = gm->deadEnd->GetComponent<DeadEndGlow>();
    ASSERT_NE(glow, nullptr);
    ASSERT_EQ(glow->glow.size(), 3u);
    const ember::Color ownRim = glow->glow[2]->color;
    const ember::ColorGradient ownEmbers = glow->embers->settings.startColor;
    // Whether taking an item left a burst in that colour.
    auto burstIn = [&](ember::Color tone) {
        const ember::Vec3 at = hero()->transform()->position();
        DropItems* item = gm->SpawnItem({at.x, at.y});
        item->SetItem(ItemType::Gem);
        item->PickUp();
        for (ember::GameObject* g : scene.objects())
            if (!g->destroyed() && g->activeInHierarchy())
                if (const Particles* p = g->GetComponent<Particles>())
                    if (p->particle && p->particle->settings.startColor.min == tone) return true;
        return false;
    };

    gm->ClickColorBlindButton();
    ASSERT_TRUE(gm->colorBlindPalette);
    const ember::Color hazard = gm->SafeHazard.min;
    EXPECT_EQ(glow->glow[2]->color, hazard);
    EXPECT_EQ(glow->embers->settings.startColor.min, hazard);
    EXPECT_TRUE(burstIn(gm->SafeItem.max));
    EXPECT_NE(gm->SafeItem.max, gm->SafeHero.max);

    gm->ClickColorBlindButton();
    ASSERT_FALSE(gm->colorBlindPalette);
    EXPECT_EQ(glow->glow[2]->color, ownRim);
    EXPECT_EQ(glow->embers->settings.startColor.min, ownEmbers.min);
    EXPECT_TRUE(burstIn(gm->PlayerColor.max));
}

}  // namespace
}  // namespace emberstep::testing
