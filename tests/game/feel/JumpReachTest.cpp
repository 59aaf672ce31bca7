// How high the hero's body lets him climb: from a standing start beside a row, one
// jump or two, then a step over onto its top. The rows are the ones the stages
// make: a plain row of the opening stages sits 2.8 to 3.8 above the last (its
// interval and up to a unit of extra room), a taller cluster a unit more, and the
// widest step of the later stages about 7.
#include "tests/game/player/HeroFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

struct JumpReach : HeroFixture {
    // Aside from the start, where the run puts its goal once he climbs.
    static constexpr float kX = 30.0f;
    static constexpr float kFloorTop = 0.5f;
    static constexpr float kFeet = 0.5f;  // his feet below his position

    void SetUp() override {
        HeroFixture::SetUp();
        StartRun();
        for (int x = -2; x <= 0; ++x) SolidBlock({kX + float(x), 0});
    }

    // Stands him on the floor, jumps `jumps` times (the second at the top of the
    // first), steps right once his feet are over the row's top and returns whether
    // he ends up standing on it.
    bool Climbs(float rise, int jumps) {
        const float top = kFloorTop + rise;
        ember::GameObject* row = SolidBlock({kX + 1.0f, top - 0.5f});
        PutHero(kX, kFloorTop + kFeet);
        rb->SetVelocity({0, 0});
        Seconds(0.5f);
        hero->Jump();
        bool over = false;
        for (int f = 0; f < 4 * 121; ++f) {
            const float feet = hero->transform()->position().y - kFeet;
            if (jumps == 2 && hero->secondJumpAvaliable && !hero->jumpAvaliable && rb->velocity().y <= 0)
                hero->Jump();
            over = over || feet > top + 0.02f;
            if (over && hero->transform()->position().x < kX + 1.0f)
                hero->WalkingRight();
            else
                hero->StopWalking();
            Frame();
        }
        const float feet = hero->transform()->position().y - kFeet;
        scene.DestroyImmediate(row);
        return std::fabs(feet - top) < 0.05f && hero->transform()->position().x > kX + 0.5f;
    }
};

}  // namespace

TEST_F(JumpReach, OneJumpTakesThePlainRowsAndTwoTakeTheWidestStep) {
    struct Row {
        float rise;
        int jumps;
        bool climbs;
    } rows[] = {
        {3.0f, 1, true},                    // an opening stage's usual row
        {3.8f, 1, true},                    // its widest plain row
        {4.8f, 1, false},                   // a taller cluster asks for the second jump
        {4.8f, 2, true},  {7.0f, 2, true},  // the widest step of the last stages
        {9.5f, 2, false},                   // nothing is that far: two jumps are no flight
    };
    for (const Row& r : rows)
        EXPECT_EQ(Climbs(r.rise, r.jumps), r.climbs) << r.rise << " with " << r.jumps << " jump(s)";
}
