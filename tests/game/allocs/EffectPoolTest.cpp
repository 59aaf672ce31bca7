// Bursts in play take parked effects back instead of building new objects, and a
// burst taken back starts as a fresh one.
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "game/world/Particles.h"
#include "tests/game/player/HeroFixture.h"

namespace emberstep {
namespace {

using ParkedEffects = testing::HeroFixture;

TEST_F(ParkedEffects, ABurstOfARunTakesAParkedEffectBack) {
    StartRun();
    const int parked = gm->effectPool.size();
    EXPECT_GE(parked, 16);
    const size_t objects = scene.objects().size();
    Particles* first = gm->SpawnEffect(ember::Vec3{1, 2, 0});
    ASSERT_NE(first, nullptr);
    first->SetParticle(25, 3, gm->PlayerColor, 24, nullptr, true, 1, false);
    Particles* second = gm->SpawnEffect(ember::Vec3{3, 4, 0});
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(scene.objects().size(), objects);
    EXPECT_EQ(gm->effectPool.size(), parked);
    // Parked and taken back, an effect has its template's settings, not its last use's.
    first->gameObject()->SetActive(false);
    Particles* again = gm->SpawnEffect(ember::Vec3{5, 6, 0});
    ASSERT_EQ(again, first);
    EXPECT_NE(again->particle->settings.maxParticles, 24);
    EXPECT_FALSE(again->particle->settings.collision);
    EXPECT_EQ(again->transform()->position().x, 5);
    EXPECT_EQ(scene.objects().size(), objects);
}

}  // namespace
}  // namespace emberstep
