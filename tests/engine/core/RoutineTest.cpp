/*
 * Checks when coroutine routines start, resume and stop. A Waiter component's routines append to
 * its log, mostly with the frame number, and the tests compare that log after driving the scene a
 * set number of frames. Stopping is tried by handle, by disabling the object or the component,
 * from inside a running routine, and among routines of other owners. The runner's count of running
 * routines shows whether anything was left behind.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

using namespace ember;

namespace {

// The 0.02 s waits in these tests end on frame 3: two frames make 0.0165 s, three make 0.0248 s.
constexpr float kDt = 1.0f / 121.0f;

struct Waiter : Component {
    std::vector<std::string> log;
    Routine Scaled(float s) {
        log.push_back("begin");
        co_await WaitSeconds{s};
        log.push_back("scaled@" + std::to_string(time().frameCount));
    }
    Routine Real(float s) {
        co_await WaitRealSeconds{s};
        log.push_back("real@" + std::to_string(time().frameCount));
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame{};
            log.push_back("f" + std::to_string(time().frameCount));
        }
    }
    Routine DisableSelf() {
        co_await NextFrame{};
        gameObject()->SetActive(false);  // stops this very routine
        log.push_back("after disable");  // still runs: the frame is only destroyed once it suspends
        co_await NextFrame{};
        log.push_back("never");
    }
};

// The scene is new for each test, so frame numbers start over and the expected logs can name them.
// The Waiter belongs to the scene; w is only a pointer to it.
struct RoutineTest : ::testing::Test {
    Scene scene;
    Waiter* w = nullptr;
    void SetUp() override { w = scene.CreateObject("w")->AddComponent<Waiter>(); }
    void Run(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kDt);
    }
};

TEST_F(RoutineTest, BodyRunsAtOnceUpToTheFirstWait) {
    w->StartRoutine(w->Scaled(0.02f));
    EXPECT_EQ(w->log, (std::vector<std::string>{"begin"}));
    Run(5);
    EXPECT_EQ(w->log, (std::vector<std::string>{"begin", "scaled@3"}));
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    w->StartRoutine(w->Frames(3));
    Run(5);
    EXPECT_EQ(w->log, (std::vector<std::string>{"f1", "f2", "f3"}));
}

TEST_F(RoutineTest, RealTimeWaitsRunDuringPauseAndScaledOnesDoNot) {
    // At scale 0 scaled time stands still, while real time still advances by the step given to
    // Frame.
    scene.time.timeScale = 0;
    w->StartRoutine(w->Scaled(0.02f));
    w->StartRoutine(w->Real(0.02f));
    Run(10);
    EXPECT_EQ(w->log, (std::vector<std::string>{"begin", "real@3"}));
}

TEST_F(RoutineTest, StopByHandleAndStaleHandlesAreHarmless) {
    RoutineHandle a = w->StartRoutine(w->Frames(10));
    RoutineHandle b = w->StartRoutine(w->Frames(1));
    Run(2);
    EXPECT_FALSE(w->IsRoutineRunning(b));
    w->StopRoutine(b);  // already ended
    w->StopRoutine(a);
    w->StopRoutine(a);
    Run(3);
    // Both routines log f1 in the first frame, in the order they were started; b then ends and
    // only a reaches f2.
    EXPECT_EQ(w->log, (std::vector<std::string>{"f1", "f1", "f2"}));
    EXPECT_EQ(scene.routines().running(), 0u);
}

TEST_F(RoutineTest, DisablingStopsRoutinesEvenFromInside) {
    w->StartRoutine(w->DisableSelf());
    w->StartRoutine(w->Frames(5));
    Run(5);
    // The second routine was due in the same frame, after the one that disables the object, and is
    // stopped before it can log f1.
    EXPECT_EQ(w->log, (std::vector<std::string>{"after disable"}));
    EXPECT_EQ(scene.routines().running(), 0u);
    // A disabled component cannot start routines.
    EXPECT_FALSE(bool(w->StartRoutine(w->Frames(1))));
}

TEST_F(RoutineTest, DisablingTheComponentOnlyStopsItsOwnRoutines) {
    auto* other = scene.CreateObject("o")->AddComponent<Waiter>();
    w->StartRoutine(w->Frames(3));
    other->StartRoutine(other->Frames(3));
    w->SetEnabled(false);
    Run(3);
    EXPECT_TRUE(w->log.empty());
    EXPECT_EQ(other->log.size(), 3u);
}

// Owners' routines interleave in the runner's list: stopping one owner's finds
// every live one of its own, the oldest included, and none of the others'.
TEST_F(RoutineTest, StoppingAnOwnerAmongOthersStopsExactlyItsRoutines) {
    auto* a = scene.CreateObject("a")->AddComponent<Waiter>();
    auto* b = scene.CreateObject("b")->AddComponent<Waiter>();
    a->StartRoutine(a->Frames(1));  // ends first: a holds none for a moment
    b->StartRoutine(b->Frames(4));
    Run(2);
    a->StartRoutine(a->Frames(4));  // a's oldest live routine from here on
    w->StartRoutine(w->Frames(4));
    a->StartRoutine(a->Frames(4));
    b->StartRoutine(b->Frames(4));
    a->StopAllRoutines();
    const size_t aBefore = a->log.size();
    Run(4);
    EXPECT_EQ(a->log.size(), aBefore);
    EXPECT_EQ(w->log.size(), 4u);
    // Two lines from the first run, then four from b's second routine and the two its first had
    // left.
    EXPECT_EQ(b->log.size(), 2u + 4u + 2u);
    EXPECT_EQ(scene.routines().running(), 0u);
}

}  // namespace
