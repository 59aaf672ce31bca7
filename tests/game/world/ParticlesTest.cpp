// The effect: one call configures and fires it, a second restarts it, and the
// object parks itself once its burst is over, to be handed out again as new.
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "tests/game/world/WorldFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

TEST_F(WorldFixture, SetParticleFiresTheBurstWithEveryGivenSetting) {
    Particles* fx = gm->SpawnEffect({1, 2, 0});
    ASSERT_NE(fx, nullptr);
    const ember::Sprite* rock = ember::GetSprite("rock");
    // The two ends of the gradient differ, so swapping or merging them would fail the colour
    // checks.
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
    // The last argument works the other way round: false leaves the shape on, true switches it
    // off.
    EXPECT_TRUE(s.shapeEnabled);
    EXPECT_TRUE(fx->particle->isPlaying());
    // No frame has run since the call, so the particles must come out within SetParticle itself.
    EXPECT_EQ(fx->particle->particleCount(), 4) << "the whole burst leaves at once";
}

TEST_F(WorldFixture, AGemPickupShowsOneStillCopyAtThePoint) {
    Particles* fx = gm->SpawnEffect({3, -2, 0});
    // With speed and gravity both 0 nothing moves the one particle, so 20 frames later it must
    // still be at the spawn point, in world coordinates.
    fx->SetParticle(0, 1, {gm->PlayerColor.max, gm->PlayerColor.max}, 1, ember::GetSprite("gem"), false, 0,
                    true);
    ASSERT_EQ(fx->particle->particleCount(), 1);
    Frames(20);
    // Stops here if the particle is gone, because the next line reads the first element.
    ASSERT_EQ(fx->particle->particleCount(), 1);
    const ember::Vec3 p = fx->particle->particles()[0].position;
    EXPECT_FLOAT_EQ(p.x, 3);
    EXPECT_FLOAT_EQ(p.y, -2);
}

TEST_F(WorldFixture, ASecondCallRestartsTheEffectWithTheNewSettings) {
    Particles* fx = gm->SpawnEffect({0, 0, 0});
    fx->SetParticle(10, 1, gm->White, 3, nullptr, false, 0, false);
    // A quarter of a second in, so the second call meets an effect that has already been running.
    Frames(30);
    fx->SetParticle(2, 0.5f, gm->White, 6, nullptr, false, 0, true);
    EXPECT_TRUE(fx->particle->isEmitting());
    EXPECT_FLOAT_EQ(fx->particle->settings.startSpeed, 2);
    EXPECT_FALSE(fx->particle->settings.shapeEnabled);
    // Shape off: the new particles leave straight along the emitter's axis at the new speed.
    int fresh = 0;
    // The new speed of 2 marks the new particles. Comparing exactly works because there is no
    // gravity to change it.
    for (const auto& p : fx->particle->particles()) fresh += p.velocity.z == 2 ? 1 : 0;
    EXPECT_GT(fresh, 0);
    // The limit of the new call covers the whole system, leftovers of the first burst included.
    EXPECT_LE(fx->particle->particleCount(), 6);
}

TEST_F(WorldFixture, AFinishedEffectLeavesPlayAndComesBackAsNew) {
    Particles* fx = gm->SpawnEffect({0, 0, 0});
    // Held separately so the loop can watch the object being switched off. Parking does not
    // destroy it, so both pointers stay usable.
    ember::GameObject* obj = fx->gameObject();
    fx->SetParticle(5, 1, gm->White, 3, ember::GetSprite("rock"), true, 2, true);
    // Drag is not among SetParticle's arguments, so only a reset on reuse can bring it back to the
    // template's value.
    fx->particle->settings.drag = 9;  // a use may change anything
    EXPECT_NE(gm->SpawnEffect({1, 1, 0}), fx) << "a playing effect is not handed out twice";
    bool parked = false;
    // The limit of 400 frames turns an effect that never ends into a failed check rather than an
    // endless loop.
    for (int i = 0; i < 400 && !parked; ++i) {
        Frames(1);
        parked = !obj->activeSelf();
    }
    ASSERT_TRUE(parked) << "the effect never finished";
    for (Particles* p : Effects()) EXPECT_NE(p, fx) << "a finished effect stays out of play";

    Particles* again = gm->SpawnEffect({4, 5, 0});
    ASSERT_EQ(again, fx) << "the finished effect is reused";
    EXPECT_TRUE(obj->activeInHierarchy());
    EXPECT_EQ(obj->transform()->position(), (ember::Vec3{4, 5, 0}));
    // Must be checked before the next SetParticle call, which fires a burst of its own; anything
    // found here would be left over from the last use.
    EXPECT_EQ(again->particle->particleCount(), 0);
    // As a just-built effect: the template's settings, not the last use's.
    ember::GameObject* built = scene.Instantiate(gm->EffectTemplate, {}, 0);
    const ember::ParticleSettings& f = built->GetComponent<ember::ParticleSystem>()->settings;
    const ember::ParticleSettings& r = again->particle->settings;
    EXPECT_EQ(r.drag, f.drag);
    EXPECT_EQ(r.startSpeed, f.startSpeed);
    EXPECT_EQ(r.maxParticles, f.maxParticles);
    EXPECT_EQ(r.sprite, f.sprite);
    EXPECT_EQ(r.collision, f.collision);
    EXPECT_EQ(r.gravityModifier, f.gravityModifier);
    EXPECT_EQ(r.shapeEnabled, f.shapeEnabled);
    // Resetting the settings is not enough: the reused system must also be able to fire a full
    // burst again.
    again->SetParticle(5, 1, gm->White, 3, nullptr, false, 0, false);
    EXPECT_EQ(again->particle->particleCount(), 3) << "the whole burst leaves at once";
}

}  // namespace
