// Moving blocks: legs that ease in and out, ping-pong, turning blocks that curve,
// and how the 0.01 s repeating step meets 121 frames a second.
#include <cmath>
#include <ostream>

#include "engine/core/Math.h"
#include "game/world/MovingBlock.h"
#include "tests/game/world/WorldFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

struct Pose {
    ember::Vec2 p;
    float r;
};

// The block's motion worked out on its own: the repeating step runs in a frame when
// its due time has been reached (at most once a frame, the next due one period
// after the previous), and each run moves by that frame's time.
class Model {
public:
    Model(double start, ember::Vec2 way, float time, float degree, bool oneSide)
        : nextDue_(start), movingTime_(time), oneSide_(oneSide) {
        count_ = time * 200;
        move_ = 1 / (time * 200);
        way_ = way * move_;
        degree_ = degree * move_;
    }
    // Advances one frame that ends at `now`; returns true when a step ran.
    bool Frame(double now, float dt) {
        if (stopped_ || now < nextDue_) return false;
        do nextDue_ += double(MovingBlock::kStepPeriod);
        while (nextDue_ <= now);
        count_ -= 160 * dt;
        interpolate_ += 2 * move_ * 160 * dt;
        if (count_ > 0) {
            float p = ember::mathf::PingPong(interpolate_, 1);
            float k = 2 * 160 * dt * p;
            pose.p += ember::mathf::Rotate(way_ * k, pose.r);
            pose.r += degree_ * k;
        } else {
            way_ = -way_;
            degree_ = -degree_;
            count_ = movingTime_ * 200;
            interpolate_ = 0;
            ++legs;
            if (oneSide_) stopped_ = true;
        }
        return true;
    }
    Pose pose{{0, 0}, 0};
    int legs = 0;

private:
    double nextDue_;
    float movingTime_, count_ = 0, move_ = 0, interpolate_ = 0;
    ember::Vec2 way_;
    float degree_;
    bool oneSide_;
    bool stopped_ = false;
};

struct MovingFixture : WorldFixture {
    MovingBlock* Make(ember::Vec2 way, float time, float degree, bool oneSide) {
        ember::GameObject* g = scene.CreateObject("MovingBlock");
        auto* m = g->AddComponent<MovingBlock>();
        m->Way = way;
        m->movingTime = time;
        m->rotateDegree = degree;
        m->OneSideMove = oneSide;
        return m;
    }
    Pose PoseOf(const MovingBlock* m) const {
        return {m->transform()->position().xy(), m->transform()->rotation()};
    }
};

struct LegCase {
    const char* name;
    ember::Vec2 way;
    float time, degree;
};

void PrintTo(const LegCase& c, std::ostream* os) {
    *os << c.name;
}

class Legs : public MovingFixture, public ::testing::WithParamInterface<LegCase> {};

TEST_P(Legs, FollowTheSteppedMotionFrameByFrameAndComeBack) {
    const LegCase& c = GetParam();
    MovingBlock* m = Make(c.way, c.time, c.degree, false);
    Model model(scene.time.time, c.way, c.time, c.degree, false);
    m->StartMove();
    double now = scene.time.time;
    int steps = 0;
    bool firstLegChecked = false;
    while (model.legs < 2) {
        Frames(1);
        now += double(kDt);
        steps += model.Frame(now, kDt) ? 1 : 0;
        const Pose got = PoseOf(m);
        ASSERT_NEAR(got.p.x, model.pose.p.x, 1e-4f) << "frame of step " << steps;
        ASSERT_NEAR(got.p.y, model.pose.p.y, 1e-4f) << "frame of step " << steps;
        ASSERT_NEAR(got.r, model.pose.r, 1e-3f) << "frame of step " << steps;
        if (model.legs == 1 && !firstLegChecked) {
            // End of the first leg: the whole turn, and a straight block the whole way.
            EXPECT_NEAR(got.r, c.degree, std::fabs(c.degree) * 0.02f + 1e-4f);
            if (c.degree == 0) {
                EXPECT_NEAR(ember::Vec2::Distance(got.p, c.way), 0, 0.03f);
            }
            firstLegChecked = true;
        }
    }
    // Back where it started, unturned.
    EXPECT_NEAR(PoseOf(m).p.x, 0, 0.05f);
    EXPECT_NEAR(PoseOf(m).p.y, 0, 0.05f);
    EXPECT_NEAR(PoseOf(m).r, 0, std::fabs(c.degree) * 0.02f + 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Paths, Legs,
                         ::testing::Values(LegCase{"Sideways", {3, 0}, 1, 0},
                                           LegCase{"Down", {0, -2}, 0.5f, 0},
                                           LegCase{"TurningArc", {2, 0}, 1, 90},
                                           LegCase{"TurningBack", {0, 1.5f}, 2, -45}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MovingFixture, ATurningBlockCurvesInsteadOfGoingStraight) {
    MovingBlock* m = Make({2, 0}, 1, 90, true);
    m->StartMove();
    Frames(400);
    const Pose end = PoseOf(m);
    EXPECT_NEAR(end.r, 90, 2);
    // Moving along its own turning x axis, it ends up to the side, not at (2, 0).
    EXPECT_LT(end.p.x, 1.8f);
    EXPECT_GT(end.p.y, 0.5f);
}

TEST_F(MovingFixture, OneSideMoveStopsAtTheStepThatFinishesTheFirstLeg) {
    // At 121 frames a second the repeating step runs about 100 times a second and
    // each uses 160 / 121 of Count: 151 moving steps, the 152nd ends the leg. With
    // steps as long as their spacing the leg would last 1.25 x movingTime instead.
    MovingBlock* m = Make({4, 0}, 1, 0, true);
    const double start = scene.time.time;
    m->StartMove();
    int frames = 0;
    while (m->IsInvoking("Moving") && frames < 1000) {
        Frames(1);
        ++frames;
    }
    const double stoppedAt = scene.time.time - start;
    EXPECT_NEAR(stoppedAt, 1.51, 0.01);
    EXPECT_GT(stoppedAt, 1.25 * 1.0 + 0.2);
    const ember::Vec2 p = PoseOf(m).p;
    EXPECT_NEAR(p.x, 4, 0.05f);
    Frames(200);
    EXPECT_EQ(PoseOf(m).p, p) << "it stays at the end of its first leg";
}

TEST_F(MovingFixture, StopMovingFreezesTheBlockMidLeg) {
    MovingBlock* m = Make({3, 0}, 1, 0, false);
    m->StartMove();
    Frames(60);
    m->StopMoving();
    const ember::Vec2 p = PoseOf(m).p;
    EXPECT_GT(p.x, 0.1f);
    Frames(120);
    EXPECT_EQ(PoseOf(m).p, p);
}

}  // namespace
