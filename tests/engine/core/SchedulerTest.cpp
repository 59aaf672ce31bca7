#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

using namespace ember;

namespace {

constexpr float kDt = 1.0f / 121.0f;

struct Stepper : Component {
    std::vector<long> frames;
    int steps = 0;
    bool chain = false;
    Stepper() {
        Bind("Step", &Stepper::Step);
        Bind("Tick", &Stepper::Tick);
    }
    void Step() {
        ++steps;
        frames.push_back(time().frameCount);
        if (chain) Invoke("Step", 0.01f);
    }
    void Tick() { frames.push_back(time().frameCount); }
};

struct SchedulerTest : ::testing::Test {
    Scene scene;
    Stepper* s = nullptr;
    void SetUp() override { s = scene.CreateObject("s")->AddComponent<Stepper>(); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) scene.Frame(kDt);
    }
};

TEST_F(SchedulerTest, InvokeRunsOnceInTheFirstFrameThatReachesItsDueTime) {
    s->Invoke("Step", 0.02f);  // due at 0.02 s: frame 3 ends at 0.0248 s
    Run(10);
    EXPECT_EQ(s->frames, (std::vector<long>{3}));
}

TEST_F(SchedulerTest, ChainOfHundredthStepsRunsAboutEveryOtherFrame) {
    s->chain = true;
    s->Invoke("Step", 0.01f);
    Run(121);  // one second
    // Each step is due 0.01 s after the frame that ran the previous one.
    EXPECT_GE(s->steps, 58);
    EXPECT_LE(s->steps, 62);
    for (size_t i = 1; i < s->frames.size(); ++i) EXPECT_EQ(s->frames[i] - s->frames[i - 1], 2);
}

TEST_F(SchedulerTest, RepeatingCallRunsAtMostOncePerFrameAndDropsMissedPeriods) {
    s->InvokeRepeating("Tick", 0, 0.001f);
    Run(5);
    EXPECT_EQ(s->frames, (std::vector<long>{1, 2, 3, 4, 5}));
}

TEST_F(SchedulerTest, RepeatingCallKeepsItsPhase) {
    s->InvokeRepeating("Tick", 0.1f, 0.1f);
    Run(130);
    // Due at 0.1, 0.2, ... 1.0 s: ten calls in the first 1.07 s.
    EXPECT_EQ(s->frames.size(), 10u);
    EXPECT_EQ(s->frames[0], 13);  // 13 / 121 = 0.1074 s is the first frame past 0.1 s
}

TEST_F(SchedulerTest, TimeScaleZeroHoldsEveryCall) {
    s->Invoke("Step", 0.05f);
    s->InvokeRepeating("Tick", 0, 0.01f);
    Run(2);
    scene.time.timeScale = 0;
    size_t ticks = s->frames.size();
    Run(100);
    EXPECT_EQ(s->steps, 0);
    EXPECT_EQ(s->frames.size(), ticks);
    scene.time.timeScale = 1;
    Run(10);
    EXPECT_EQ(s->steps, 1);
}

TEST_F(SchedulerTest, CancelAndIsInvoking) {
    s->Invoke("Step", 0.5f);
    s->InvokeRepeating("Tick", 0.5f, 0.5f);
    EXPECT_TRUE(s->IsInvoking("Step"));
    EXPECT_TRUE(s->IsInvoking());
    s->CancelInvoke("Step");
    EXPECT_FALSE(s->IsInvoking("Step"));
    EXPECT_TRUE(s->IsInvoking("Tick"));
    s->CancelInvoke();
    EXPECT_FALSE(s->IsInvoking());
    Run(121);
    EXPECT_EQ(s->steps, 0);
    EXPECT_TRUE(s->frames.empty());
}

TEST_F(SchedulerTest, CallsSurviveDeactivationButNotDestruction) {
    s->Invoke("Step", 0.02f);
    s->gameObject()->SetActive(false);
    Run(5);
    EXPECT_EQ(s->steps, 1);
    s->Invoke("Step", 0.02f);
    scene.Destroy(s->gameObject());
    Run(5);  // freed at the end of the first frame; nothing dangles
    EXPECT_EQ(scene.scheduler().pending(), 0u);
}

// Objects destroyed in one frame are freed together: a destroy hook of one that
// reaches another already torn down finds it with no calls and cannot give it any.
struct Reacher : Component {
    Stepper* other = nullptr;
    bool* otherWasInvoking = nullptr;
    void OnDestroy() override {
        *otherWasInvoking = other->IsInvoking();
        other->Invoke("Step", 0);
    }
};

TEST_F(SchedulerTest, AHookOfTheSameTeardownCannotCallAnObjectBeingFreed) {
    for (bool hadCall : {false, true}) {
        SCOPED_TRACE(hadCall ? "with a call listed" : "with no call listed");
        Scene sc;
        auto* target = sc.CreateObject("target")->AddComponent<Stepper>();
        auto* reacher = sc.CreateObject("reacher")->AddComponent<Reacher>();
        bool otherWasInvoking = true;
        reacher->other = target;
        reacher->otherWasInvoking = &otherWasInvoking;
        if (hadCall) target->InvokeRepeating("Tick", 0.5f, 0.5f);
        sc.Destroy(reacher->gameObject());
        sc.Destroy(target->gameObject());  // torn down first
        sc.Frame(kDt);
        EXPECT_FALSE(otherWasInvoking);
        EXPECT_EQ(sc.scheduler().pending(), 0u);
        for (int i = 0; i < 121; ++i) sc.Frame(kDt);  // nothing runs on freed memory
    }
}

TEST_F(SchedulerTest, UnknownNameWarnsOnceAndDoesNothing) {
    Log::ResetOnceKeys();
    Log::StartCapture();
    Log::SetQuiet(true);
    s->Invoke("Nope", 0);
    s->Invoke("Nope", 0);
    EXPECT_FALSE(s->CallByName("Nope"));
    Log::SetQuiet(false);
    auto lines = Log::StopCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Nope"), std::string::npos);
}

// A call that empties the scene frees every component, including the ones whose
// calls are still listed behind it in the same pass.
struct Emptier : Component {
    bool reload = false;
    bool* done = nullptr;
    Emptier() { Bind("Empty", &Emptier::Empty); }
    void Empty() {
        if (*done) return;
        *done = true;
        if (reload)
            scene().LoadSceneNow(0);
        else
            scene().Clear();
    }
};
struct Counter : Component {
    int* ticks = nullptr;
    Counter() { Bind("Tick", &Counter::Tick); }
    void Tick() { ++*ticks; }
};

TEST(SchedulerClearTest, ACallThatEmptiesTheSceneEndsTheOldScenesCalls) {
    struct Case {
        const char* name;
        bool reload;
        int ticksAfterFirstFrame;  // the rebuilt scene's call waits for the next frame
        int ticksAfterSecondFrame;
    };
    const Case cases[] = {{"clear", false, 0, 0}, {"reload", true, 0, 4}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Scene scene;
        bool done = false;
        int ticks = 0;
        auto build = [&](Scene& sc) {
            auto* e = sc.CreateObject("emptier")->AddComponent<Emptier>();
            e->reload = k.reload;
            e->done = &done;
            e->Invoke("Empty", 0);
            for (int i = 0; i < 4; ++i) {
                auto* c = sc.CreateObject("counter")->AddComponent<Counter>();
                c->ticks = &ticks;
                c->Invoke("Tick", 0);
            }
        };
        scene.RegisterSceneBuilder(0, build);
        build(scene);
        scene.Frame(kDt);
        EXPECT_EQ(ticks, k.ticksAfterFirstFrame);
        scene.Frame(kDt);
        EXPECT_EQ(ticks, k.ticksAfterSecondFrame);
    }
}

}  // namespace
