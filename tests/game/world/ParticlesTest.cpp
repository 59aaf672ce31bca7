// The effect: one call configures and fires it, a second restarts it, and the
// object removes itself once its burst is over.
#include "engine/render/SpriteAtlas.h"
#include "tests/game/world/WorldFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

TEST_F(WorldFixture, SetParticleFiresTheBurstWithEveryGivenSetting) {
    Particles* fx = gm->SpawnEffect({1, 2, 0});
    ASSERT_NE(fx, nullptr);
    const ember::Sprite* rock = ember::GetSprite("rock");
    const ember::ColorGradient colour{{1, 0, 0, 1}, {0, 1, 0, 1}};
    fx->SetParticle(7.5f, 0.75f, colour, 4, rock, true, 1.25f, false);
    const ember::ParticleSettings& s = fx->particle->settings;
    EXPECT_FLOAT_EQ(s.startSpeed, 7.5f);
    EXPECT_FLOAT_EQ(s.startSize, 0.75f);
    EXPECT_EQ(s.startColor.min, colour.min);
    EXPECT_EQ(s.startColor.max, colour.max);
    EXPECT_EQ(s.maxParticles, 4);
    EXPECT_EQ(s.sprite, rock);
    EXPECT_TRUE(s.collision);
    EXPECT_FLOAT_EQ(s.gravityModifier, 1.25f);
    EXPECT_TRUE(s.shapeEnabled);
    EXPECT_TRUE(fx->particle->isPlaying());
    EXPECT_EQ(fx->particle->particleCount(), 4) << "the whole burst leaves at once";
}

TEST_F(WorldFixture, AGemPickupShowsOneStillCopyAtThePoint) {
    Particles* fx = gm->SpawnEffect({3, -2, 0});
    fx->SetParticle(0, 1, {gm->PlayerColor.max, gm->PlayerColor.max}, 1, ember::GetSprite("gem"), false, 0,
                    true);
    ASSERT_EQ(fx->particle->particleCount(), 1);
    Frames(20);
    ASSERT_EQ(fx->particle->particleCount(), 1);
    const ember::Vec3 p = fx->particle->particles()[0].position;
    EXPECT_FLOAT_EQ(p.x, 3);
    EXPECT_FLOAT_EQ(p.y, -2);
}

TEST_F(WorldFixture, ASecondCallRestartsTheEffectWithTheNewSettings) {
    Particles* fx = gm->SpawnEffect({0, 0, 0});
    fx->SetParticle(10, 1, gm->White, 3, nullptr, false, 0, false);
    Frames(30);
    fx->SetParticle(2, 0.5f, gm->White, 6, nullptr, false, 0, true);
    EXPECT_TRUE(fx->particle->isEmitting());
    EXPECT_FLOAT_EQ(fx->particle->settings.startSpeed, 2);
    EXPECT_FALSE(fx->particle->settings.shapeEnabled);
    // Shape off: the new particles leave straight along the emitter's axis at the new speed.
    int fresh = 0;
    for (const auto& p : fx->particle->particles()) fresh += p.velocity.z == 2 ? 1 : 0;
    EXPECT_GT(fresh, 0);
    EXPECT_LE(fx->particle->particleCount(), 6);
}

TEST_F(WorldFixture, AnEffectRemovesItsOwnObjectWhenItIsDone) {
    Particles* fx = gm->SpawnEffect({0, 0, 0});
    ember::GameObject* obj = fx->gameObject();
    fx->SetParticle(5, 1, gm->White, 3, nullptr, false, 0, false);
    Frames(10);
    EXPECT_FALSE(Effects().empty());
    bool gone = false;
    for (int i = 0; i < 400 && !gone; ++i) {
        Frames(1);
        gone = true;
        for (ember::GameObject* g : scene.objects()) gone &= g != obj;
    }
    EXPECT_TRUE(gone);
}

}  // namespace
