// Random play of a real chapter-1 stage, with the dead end rising and the hero
// now and then thrown far below it: whatever the input, he never stays below the
// dead end, and a run ends in a defeat instead of a fall without end.
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/templates/GameScene.h"
#include "tests/game/player/HeroFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {
struct RandomFall : HeroFixture, ::testing::WithParamInterface<uint64_t> {};

constexpr const char* kWalkKeys[] = {"Left", "Right"};
constexpr const char* kPressKeys[] = {"Space", "J", "L", "I"};
constexpr int kFrames = 121 * 60;  // a minute of play
// Frames a hero may spend below the dead end's edge: a fixed step comes at least
// every third frame, and a hit's cool-down can keep him in its glow a little longer.
constexpr int kMostFramesBelow = 20;
}  // namespace

TEST_P(RandomFall, TheDeadEndAlwaysCatchesHim) {
    Stages* stage = FindChapterStage(scene, 1, 9);
    ASSERT_NE(stage, nullptr);
    gm->GameSeedSet(*stage);
    gm->GameStart();
    gm->flyingData = 1;
    gm->healthData = 7;  // the most hearts: a long run of play before the defeats
    hero->SetPlayer();
    ember::Random draw(GetParam());
    int below = 0, worst = 0, defeats = 0, played = 0;
    const char* walking = nullptr;
    for (int f = 0; f < kFrames; ++f, ++played) {
        if (f % 10 == 0) {
            if (walking) Key(walking, false);
            const int w = draw.Range(0, 3);
            walking = w < 2 ? kWalkKeys[w] : nullptr;
            if (walking) Key(walking, true);
            const int p = draw.Range(0, 6);
            if (p < 4) {
                Key(kPressKeys[p], true);
                Frame();
                Key(kPressKeys[p], false);
            }
        }
        const int throwDraw = draw.Range(0, 2000);
        if (throwDraw == 0 && hero->gameObject()->activeSelf())
            PutHero(hero->transform()->position().x, -721660);
        Frame();

        if (!hero->gameObject()->activeSelf()) {
            ++defeats;
            if (!gm->CanRevive) break;
            gm->gemData = GameManager::RevivePrice(gm->Level);
            gm->ClickGemRevive();
            ASSERT_TRUE(hero->gameObject()->activeSelf());
            continue;
        }
        const float edge = gm->deadEnd->transform()->position().y;
        below = hero->transform()->position().y < edge ? below + 1 : 0;
        worst = std::max(worst, below);
        ASSERT_LE(below, kMostFramesBelow) << "frame " << f << ": he stays under the dead end at y "
                                           << hero->transform()->position().y << ", its edge at " << edge;
    }
    RecordProperty("frames", played);
    RecordProperty("defeats", defeats);
    RecordProperty("mostFramesBelow", worst);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomFall, ::testing::Values(1u, 2u, 3u));
