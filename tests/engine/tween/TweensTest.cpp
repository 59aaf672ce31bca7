/*
 * Steps a real Scene frame by frame and checks what tweens do to plain values, a tint and a
 * transform. The fixture builds a fresh scene with one object per test. A test starts tweens on
 * that object, then Run advances the scene and the tweens with it, and the checks read the results
 * from captured locals or from the object.
 */
#include <gtest/gtest.h>

#include "engine/core/Tintable.h"
#include "engine/tween/Tweens.h"

using namespace ember;

namespace {

// A 0.5 s tween lasts 60.5 of these frames, so it ends between two frames and float rounding can't
// shift the frame it finishes on.
constexpr float kDt = 1.0f / 121.0f;

struct Tint : Component, Tintable {
    Color c;
    Color GetTint() const override { return c; }
    void SetTint(Color v) override { c = v; }
};

struct TweensTest : ::testing::Test {
    // Must stay the first member: tw and obj are initialised from it.
    Scene scene;
    Tweens& tw = Tweens::Of(scene);
    GameObject* obj = scene.CreateObject("o");
    void Run(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kDt);
    }
};

TEST_F(TweensTest, FloatRunsToItsEndAndCompletesOnce) {
    std::vector<float> seen;
    int done = 0;
    auto h = tw.Float(obj, 0, 100, 0.5f, [&](float v) { seen.push_back(v); });
    tw.OnComplete(h, [&] { ++done; });
    Run(121);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(seen.back(), 100);
    EXPECT_EQ(seen.size(), 61u);  // 60 frames below 0.5 s, then the end value
    EXPECT_FALSE(tw.IsActive(h));
}

TEST_F(TweensTest, KillWithAndWithoutCompleting) {
    float value = -1;
    int done = 0;
    auto a = tw.Float(obj, 0, 1, 1, [&](float v) { value = v; });
    tw.OnComplete(a, [&] { ++done; });
    Run(10);
    tw.Kill(a);
    float frozen = value;
    Run(200);
    EXPECT_EQ(done, 0);
    EXPECT_FLOAT_EQ(value, frozen);
    auto b = tw.Float(obj, 0, 1, 1, [&](float v) { value = v; });
    tw.OnComplete(b, [&] { ++done; });
    // No frame has run for this tween, so the end value and the callback both come from Kill
    // itself.
    tw.Kill(b, true);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(value, 1);
}

TEST_F(TweensTest, PauseHoldsScaledTweensButNotUnscaledOnes) {
    float scaled = 0, real = 0;
    tw.Float(obj, 0, 1, 0.1f, [&](float v) { scaled = v; });
    auto r = tw.Float(obj, 0, 1, 0.1f, [&](float v) { real = v; });
    tw.SetUnscaled(r);
    scene.time.timeScale = 0;
    Run(30);
    EXPECT_FLOAT_EQ(scaled, 0);
    EXPECT_FLOAT_EQ(real, 1);
}

TEST_F(TweensTest, FadeChangesOnlyAlpha) {
    auto* t = obj->AddComponent<Tint>();
    t->c = {0.2f, 0.4f, 0.6f, 1};
    tw.Fade(obj, t, 0, 0.25f);
    Run(40);
    EXPECT_EQ(t->c, Color(0.2f, 0.4f, 0.6f, 0));
}

TEST_F(TweensTest, ShakeMovesWithinStrengthAndEndsWhereItStarted) {
    obj->transform()->SetLocalPosition({1, 2, -10});
    // The shake ends on frame 61 of the 80 stepped below. Zero strength on z must leave z alone.
    auto h = tw.Shake(obj->transform(), 0.5f, {0.5f, 0.5f, 0}, 3, 3);
    bool moved = false;
    for (int i = 0; i < 80; ++i) {
        Run(1);
        Vec3 p = obj->transform()->localPosition();
        EXPECT_LE(std::fabs(p.x - 1), 0.5f + 1e-4f);
        EXPECT_LE(std::fabs(p.y - 2), 0.5f + 1e-4f);
        EXPECT_FLOAT_EQ(p.z, -10);
        moved |= (p.x != 1 || p.y != 2);
    }
    EXPECT_TRUE(moved);
    EXPECT_FALSE(tw.IsActive(h));
    EXPECT_EQ(obj->transform()->localPosition(), Vec3(1, 2, -10));
}

TEST_F(TweensTest, TweensDieWithTheirObject) {
    int calls = 0;
    tw.Float(obj, 0, 1, 1, [&](float) { ++calls; });
    Run(2);
    scene.Destroy(obj);
    Run(1);  // the object goes at the end of this frame
    // Sampled only now, since the tween may still be called during the frame that destroys its
    // object.
    int before = calls;
    Run(10);
    EXPECT_EQ(calls, before);
    EXPECT_EQ(tw.active(), 0u);
}

TEST_F(TweensTest, CompletionMayStartTheNextTween) {
    int chain = 0;
    // Captures itself by reference, so it must outlive the frames that call it. A 0.05 s tween
    // takes 7 frames, so three in a row fit well within 60.
    std::function<void()> again = [&] {
        if (++chain < 3) tw.OnComplete(tw.Float(obj, 0, 1, 0.05f, [](float) {}), again);
    };
    tw.OnComplete(tw.Float(obj, 0, 1, 0.05f, [](float) {}), again);
    Run(60);
    EXPECT_EQ(chain, 3);
}

}  // namespace
