/*
 * Drives ParticleSystem through a headless Scene and checks what can be read back: live counts,
 * play state, positions and random draws. The fixture seeds the scene and adds a Renderer over a
 * null device. Its helpers build settings, attach a system to a new object and step the scene in
 * fixed frames. Tests then mix direct calls such as Stop, Play and Emit with those frames, since
 * some effects show at once and others at the next update. Run times are picked against each
 * effect's lifetime and its 0.5 s duration, so changing one of these numbers can change what a
 * check proves.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteAtlas.h"

using namespace ember;

namespace {

struct ParticleFixture : ::testing::Test {
    Scene scene;
    Renderer* renderer = nullptr;
    void SetUp() override {
        scene.random.Seed(7);
        renderer = scene.AddSystem<Renderer>(scene, std::make_unique<NullRenderDevice>());
    }
    // Each object gets the same name, so a lookup of "effect" only tells something in tests that
    // create a single one. The position is set before the component is added, so the system never
    // exists at the origin first.
    ParticleSystem* Effect(const ParticleSettings& s, Vec3 at = {}) {
        GameObject* g = scene.CreateObject("effect");
        g->transform()->SetPosition(at);
        return g->AddComponent<ParticleSystem>(s);
    }
    void Run(float seconds) {
        // Adding a half rounds to the nearest frame, because a quotient just under a whole number
        // would otherwise lose one. Run(kHeadlessFrameTime) gives int(1.5), one frame.
        int frames = int(seconds / kHeadlessFrameTime + 0.5f);
        for (int i = 0; i < frames; ++i) scene.Frame(kHeadlessFrameTime);
    }
    // The burst list keeps its default, which the tests here expect to fill the system to `count`.
    // A test that wants other emission has to replace or clear it.
    static ParticleSettings Burst(int count, float life) {
        ParticleSettings s;
        s.maxParticles = count;
        s.startLifetime = life;
        s.duration = 0.5f;
        return s;
    }
};

}  // namespace

TEST_F(ParticleFixture, ABurstFillsUpToMaxParticlesOnTheFirstFrame) {
    struct Case {
        int maxParticles, burstCount, expect;
    };
    // A negative burst count means "as many as allowed", the usual effect template.
    const Case cases[] = {{12, -1, 12}, {5, 20, 5}, {30, 8, 8}, {1, -1, 1}};
    // The expected value is the smaller of cap and burst: {5, 20} gives 5 and {30, 8} gives 8.
    // Earlier effects stay in the scene, so the count is read through the pointer and not by name.
    for (const Case& c : cases) {
        ParticleSettings s = Burst(c.maxParticles, 1.0f);
        s.bursts = {{0, c.burstCount}};
        ParticleSystem* ps = Effect(s);
        Run(kHeadlessFrameTime);
        EXPECT_EQ(ps->particleCount(), c.expect) << c.maxParticles << " / " << c.burstCount;
    }
}

TEST_F(ParticleFixture, ParticlesDieAtTheirLifetimeAndDestroyTheirObjectWhenAsked) {
    ParticleSettings s = Burst(10, 0.6f);
    s.stopAction = StopAction::Destroy;
    ParticleSystem* ps = Effect(s);
    // 0.55 s lies past the 0.5 s duration but before the 0.6 s lifetime: a system whose emission
    // is over still counts as playing while its particles live.
    Run(0.55f);
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_TRUE(ps->isPlaying());
    Run(0.1f);
    // At 0.65 s the last particle is gone and the object with it. `ps` must not be used from here
    // on, so the check goes by name.
    EXPECT_EQ(scene.Find("effect"), nullptr);
}

TEST_F(ParticleFixture, StopThenPlayInOneFrameRestartsInsteadOfDestroying) {
    ParticleSettings s = Burst(3, 0.3f);
    s.stopAction = StopAction::Destroy;
    ParticleSystem* ps = Effect(s);
    Run(0.1f);
    // Stop(true) also removes the live particles, but the stop action waits for the next update.
    // That gap is what lets a Play in the same frame call it off.
    ps->Stop(true);
    ps->settings.maxParticles = 6;
    ps->Play();
    Run(kHeadlessFrameTime);
    ASSERT_NE(scene.Find("effect"), nullptr);
    EXPECT_EQ(ps->particleCount(), 6);
    // A plain stop with nothing left alive finishes at the next update.
    ps->Stop(true);
    Run(kHeadlessFrameTime);
    EXPECT_EQ(scene.Find("effect"), nullptr);
}

TEST_F(ParticleFixture, WithoutAStopActionTheObjectStaysAndCanPlayAgain) {
    ParticleSystem* ps = Effect(Burst(4, 0.2f));
    // 0.6 s outlasts both the 0.5 s duration and the 0.2 s lifetime, so the system has finished by
    // itself.
    Run(0.6f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_NE(scene.Find("effect"), nullptr);
    // Reconfigure and replay, as an effect set up twice does: the second settings win.
    ps->Stop();
    ps->settings.maxParticles = 7;
    ps->Play();
    // No frame runs between Play and this check: the burst at time zero is emitted inside Play.
    EXPECT_EQ(ps->particleCount(), 7);
}

TEST_F(ParticleFixture, LoopingEmissionByRateStaysBelowTheCap) {
    ParticleSettings s = Burst(50, 1.0f);
    s.looping = true;
    // Without the default burst the rate is the sole source of particles; the burst would fill the
    // cap of 50 at once.
    s.bursts.clear();
    s.rateOverTime = 20;
    ParticleSystem* ps = Effect(s);
    Run(0.5f);
    // 20 per second for 0.5 s makes 10, and none has reached its 1 s lifetime yet. The tolerance
    // of one covers where a frame boundary falls.
    EXPECT_NEAR(ps->particleCount(), 10, 1);
    Run(3.0f);
    // Steady state: rate x lifetime.
    EXPECT_NEAR(ps->particleCount(), 20, 1);
    ps->Stop();
    // A plain Stop ends emission but leaves live particles to age out, which takes up to their 1 s
    // lifetime.
    Run(1.1f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleFixture, EmitAndClearWorkOnAStoppedSystem) {
    ParticleSettings s = Burst(6, 1.0f);
    s.playOnAwake = false;
    ParticleSystem* ps = Effect(s);
    Run(0.1f);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Emit(4);
    ps->Emit(4);
    // The second Emit finds room for two of its four particles: 4 + 4 is cut at the cap of 6.
    EXPECT_EQ(ps->particleCount(), 6);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleFixture, DrawsOnlyFromTheCosmeticRandomSource) {
    // Counts are compared before and after because effects must not shift the generation or
    // gameplay sequences. The cosmetic check at the end shows that the effect did draw numbers, so
    // the two equalities are not met by an idle system.
    uint64_t gen = scene.random.generation.draws(), play = scene.random.gameplay.draws();
    uint64_t cosmetic = scene.random.cosmetic.draws();
    Effect(Burst(20, 0.5f));
    Run(0.2f);
    EXPECT_EQ(scene.random.generation.draws(), gen);
    EXPECT_EQ(scene.random.gameplay.draws(), play);
    EXPECT_GT(scene.random.cosmetic.draws(), cosmetic);
}

TEST_F(ParticleFixture, TheSameSeedGivesTheSameParticles) {
    // Builds its own scene per call, with no renderer, so nothing carries over from the fixture or
    // from an earlier call. The 30 frames must end within the 1 s lifetime: with no particles left
    // both lists would be empty and the unequal-seed check would fail.
    auto positions = [](uint64_t seed) {
        Scene sc;
        sc.random.Seed(seed);
        ParticleSettings s = Burst(8, 1.0f);
        s.gravityModifier = 1;
        GameObject* g = sc.CreateObject("e");
        auto* ps = g->AddComponent<ParticleSystem>(s);
        for (int i = 0; i < 30; ++i) sc.Frame(kHeadlessFrameTime);
        std::vector<float> out;
        for (auto& p : ps->particles()) {
            out.push_back(p.position.x);
            out.push_back(p.position.y);
            out.push_back(p.color.r);
        }
        return out;
    };
    EXPECT_EQ(positions(3), positions(3));
    EXPECT_NE(positions(3), positions(4));
}

TEST_F(ParticleFixture, ShapeOffEmitsFromOnePointAndStaysThereOnScreen) {
    // A gem pickup: speed 0, one particle, shape off: a still copy at the point.
    ParticleSettings s = Burst(1, 1.0f);
    s.shapeEnabled = false;
    s.startSpeed = 0;
    s.sprite = SpriteAtlas::Default().Get("gem");
    ParticleSystem* ps = Effect(s, {3, 4, 0});
    Run(0.5f);
    ASSERT_EQ(ps->particleCount(), 1);
    EXPECT_EQ(ps->particles()[0].position, (Vec3{3, 4, 0}));
    // With speed, shape off still keeps it on its screen point (it moves along the view axis).
    ParticleSettings fast = s;
    fast.startSpeed = 5;
    ParticleSystem* ps2 = Effect(fast, {1, 1, 0});
    Run(0.2f);
    // Depth is left out of the comparison, since the speed moves the particle along z.
    EXPECT_EQ(ps2->particles()[0].position.xy(), (Vec2{1, 1}));
}

TEST_F(ParticleFixture, GravityPullsDownAndSimulationSpeedScalesTime) {
    ParticleSettings s = Burst(1, 5.0f);
    s.startSpeed = 0;
    s.shapeEnabled = false;
    s.gravityModifier = 1;
    ParticleSystem* normal = Effect(s);
    // The first system already exists, so the new speed reaches the second one alone.
    s.simulationSpeed = 2;
    ParticleSystem* doubled = Effect(s);
    Run(0.5f);
    float y1 = normal->particles()[0].position.y, y2 = doubled->particles()[0].position.y;
    // Also keeps the ratio below meaningful, as y1 is well away from zero.
    EXPECT_LT(y1, -1.0f);
    // Twice the time under constant gravity falls about four times as far.
    EXPECT_NEAR(y2 / y1, 4.0f, 0.1f);
}

TEST_F(ParticleFixture, CollisionUsesTheHookAndBouncesOffTheFloor) {
    int queries = 0;
    // The hook gets one particle step as a segment and reports where it meets a floor at y = -1.
    // It holds `queries` by reference, so no frame may run once this test body has ended.
    renderer->particleCollision = [&](Vec2 from, Vec2 to, Vec2& hit, Vec2& normal) {
        ++queries;
        // The start may lie exactly on the floor, so a particle put back at y = -1 is caught again
        // on its next step down. This condition also makes from.y - to.y positive, so the division
        // below cannot be by zero.
        if (from.y >= -1 && to.y < -1) {
            // Share of the step done at the floor: from -0.5 to -1.5 gives 0.5 / 1.0, halfway.
            float t = (from.y + 1) / (from.y - to.y);
            hit = {from.x + (to.x - from.x) * t, -1};
            normal = {0, 1};
            return true;
        }
        return false;
    };
    ParticleSettings s = Burst(3, 3.0f);
    s.startSpeed = 0;
    s.gravityModifier = 1;
    s.collision = true;
    ParticleSystem* ps = Effect(s);
    Run(2.0f);
    EXPECT_GT(queries, 0);
    for (auto& p : ps->particles()) EXPECT_GE(p.position.y, -1.0f);

    // With collision off the hook is not consulted and particles fall through.
    ps->Stop(true);
    // The first system was emptied just before, so a query counted from here on would come from
    // the second.
    queries = 0;
    s.collision = false;
    ParticleSystem* through = Effect(s);
    Run(1.0f);
    EXPECT_EQ(queries, 0);
    EXPECT_LT(through->particles()[0].position.y, -1.0f);
}

TEST_F(ParticleFixture, AShownAgainEffectPlaysAgainAndAnExplicitStopBeforeStartHolds) {
    ParticleSettings s = Burst(5, 0.2f);
    ParticleSystem* ps = Effect(s);
    Run(0.6f);
    EXPECT_FALSE(ps->isPlaying());
    ps->gameObject()->SetActive(false);
    ps->gameObject()->SetActive(true);
    // Reactivating the object restarts the system at once, burst included, without a frame in
    // between.
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 5);

    // A caller that stops the system right after creating it wins over playOnAwake.
    ParticleSystem* quiet = Effect(s);
    quiet->Stop();
    // 0.1 s is shorter than the 0.2 s lifetime, so a burst wrongly fired at start would still be
    // alive and counted.
    Run(0.1f);
    EXPECT_EQ(quiet->particleCount(), 0);
}
