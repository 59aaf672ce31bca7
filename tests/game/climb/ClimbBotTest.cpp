// Stages stay climbable: the climbing bot plays the real game headless, with
// only what a player has (walk, jump, the sword), and must reach the goal in time. The
// climb_* scenarios are scripts it writes at test time (tests/tools/climb_script);
// set EMBERSTEP_CLIMB_OUT to a folder to have these cases' scripts written there.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/game/climb/BotStage.h"

using climb::testing::AimedLaser;
using climb::testing::Floor;

namespace fs = std::filesystem;

namespace {

struct Case {
    const char* stage;
    uint64_t seed;
    climb::Controls controls;
};

std::string Name(const testing::TestParamInfo<Case>& info) {
    std::string s = info.param.stage;
    s = s.substr(s.find(':') + 1);
    return "story" + s + "_seed" + std::to_string(info.param.seed) + "_" +
           climb::ControlsName(info.param.controls);
}

class ClimbsToTheGoal : public testing::TestWithParam<Case> {};

}  // namespace

TEST_P(ClimbsToTheGoal, WithinTheTimeLimit) {
    const Case& c = GetParam();
    const climb::ClimbResult r = climb::Climb(c.stage, c.seed, c.controls, climb::kFrameLimit);
    ASSERT_TRUE(r.reached) << r.why;
    const nlohmann::json d = nlohmann::json::parse(r.finalDump);
    EXPECT_EQ(d["game"]["mapRepeatAmount"], 0);
    // The touch took the goal and the hero away and began the stage's clear.
    EXPECT_FALSE(d["game"]["clearSoul"]["active"].get<bool>());
    EXPECT_FALSE(d["player"]["active"].get<bool>());
    EXPECT_EQ(d["ending"]["ending"], "stage");

    // What it wrote replays the same climb through the scenario runner.
    std::string dump, error;
    ASSERT_TRUE(climb::RunScript(c.stage, c.seed, r.script, dump, error)) << error;
    const nlohmann::json replayed = nlohmann::json::parse(dump);
    EXPECT_EQ(replayed["player"]["position"], d["player"]["position"]);
    EXPECT_EQ(replayed["game"]["playerMaxHeight"], d["game"]["playerMaxHeight"]);

    if (const char* out = std::getenv("EMBERSTEP_CLIMB_OUT"); out && *out) {
        std::string stage = c.stage;
        const fs::path file =
            fs::path(out) / ("climb_story" + stage.substr(stage.find(':') + 1) + "_" +
                             climb::ControlsName(c.controls) + "_seed" + std::to_string(c.seed) + ".scn");
        std::ofstream(file) << r.script;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Story, ClimbsToTheGoal,
    testing::Values(Case{"story:1", 1, climb::Controls::Keys}, Case{"story:1", 2, climb::Controls::Keys},
                    Case{"story:1", 1, climb::Controls::Pad}, Case{"story:1", 1, climb::Controls::Touch},
                    Case{"story:2", 1, climb::Controls::Keys}, Case{"story:2", 2, climb::Controls::Keys},
                    Case{"story:2", 3, climb::Controls::Pad}, Case{"story:2", 3, climb::Controls::Touch},
                    // Leaning clusters: jumps again off their slopes.
                    Case{"story:3", 2, climb::Controls::Keys},
                    // Spikes, thicker clusters, crates and the first enemies.
                    Case{"story:4", 1, climb::Controls::Keys}, Case{"story:6", 2, climb::Controls::Pad},
                    Case{"story:8", 3, climb::Controls::Touch}),
    Name);

// The jump planner on stages of a few blocks.
namespace {

climb::Solid Block(float x, float y, bool spiked = false) {
    climb::Solid s;
    s.centre = {x, y};
    s.bounds = {x - 0.5f, y - 0.5f, x + 0.5f, y + 0.5f};
    s.spiked = spiked;
    return s;
}

// The teeth on a block's top face, as the bot sees a spike.
climb::Solid Teeth(float x, float y) {
    climb::Solid s;
    s.kind = climb::Solid::Kind::Hazard;
    s.centre = {x, y + 0.8f};
    s.half = {0.45f, 0.32f};
    s.bounds = {x - 0.45f, y + 0.48f, x + 0.45f, y + 1.12f};
    return s;
}

struct PlanCase {
    const char* what;
    std::vector<climb::Solid> solids;
    float x, feet;
    bool found;
    bool drop;     // walks off his floor before the first jump
    float top;     // the top landed on
    float landX;   // about where
    float spread;  // how far from it the landing may be
};

class JumpPlan : public testing::TestWithParam<PlanCase> {};

std::string PlanName(const testing::TestParamInfo<PlanCase>& info) {
    std::string n = info.param.what;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

}  // namespace

TEST_P(JumpPlan, FindsTheLandingAPlayerWould) {
    const PlanCase& c = GetParam();
    climb::Climber::Plan plan;
    const bool found = climb::Climber::Search(c.solids, {}, climb::Body{}, c.x, c.feet, 0, true, 2, false, {},
                                              0.4f, {}, plan);
    ASSERT_EQ(found, c.found);
    if (!found) return;
    EXPECT_EQ(plan.drop, c.drop);
    EXPECT_NEAR(plan.top, c.top, 0.01f);
    EXPECT_NEAR(plan.landX, c.landX, c.spread);
    EXPECT_EQ(plan.path.size(), plan.feet.size());
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, JumpPlan,
    testing::Values(
        // Glass and iron side by side are one floor: he runs to its far end to rise
        // past the row of three above.
        PlanCase{"two blocks make one floor",
                 {Block(0, 50.8f), Block(1, 50.8f), Block(-1, 54.1f), Block(0, 54.1f), Block(1, 54.1f),
                  Block(-1, 55.1f), Block(0, 55.1f), Block(1, 55.1f)},
                 -0.45f,
                 51.3f,
                 true,
                 false,
                 55.6f,
                 0,
                 1.5f},
        // A lone block under a wider row: no jump from it clears the row's edge, so
        // he walks off and jumps twice from the air.
        PlanCase{"walks off a lone block under a wide row",
                 {Block(0, 84.1f), Block(-1, 87.3f), Block(0, 87.3f), Block(1, 87.3f)},
                 0.3f,
                 84.6f,
                 true,
                 true,
                 87.8f,
                 0,
                 1.5f},
        // Teeth make a top no landing: the bare block of the two wins.
        PlanCase{"lands beside the teeth, not on them",
                 {Block(0, 0), Block(-2, 3, true), Teeth(-2, 3), Block(2, 3)},
                 0,
                 0.5f,
                 true,
                 false,
                 3.5f,
                 2,
                 0.5f},
        PlanCase{"nothing higher in reach", {Block(0, 0), Block(0, 12)}, 0, 0.5f, false, false, 0, 0, 0}),
    PlanName);

// Before a chaser's laser burns, the dodge leaves its line without walking or
// jumping into raised teeth: a heart is lost either way.
TEST(DodgeFooting, KeepsOffRaisedTeeth) {
    // The beam comes from the upper right: the way off its line is up and to the
    // left, where teeth stand on his floor.
    struct Case {
        const char* name;
        std::vector<climb::Solid> teeth;
        int jumps;
    };
    const Case cases[] = {
        {"teeth a step to his left, a jump to spend", {Teeth(-2, -0.5f)}, 2},
        {"teeth along his left, a jump to spend", {Teeth(-2, -0.5f), Teeth(-3, -0.5f), Teeth(-4, -0.5f)}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<climb::Solid> solids{Floor(-20, 20, 0)};
        solids.insert(solids.end(), c.teeth.begin(), c.teeth.end());
        float kept = 0;
        const climb::Dodge d = climb::BestDodge(AimedLaser(1, 0.5f), climb::Body{}, solids, {0, 0.5f}, {0, 0},
                                                true, c.jumps, {0}, {0}, kept);
        EXPECT_GT(d.margin, kept) << "standing still is burnt worst";
        EXPECT_FALSE(d.hurt) << "move " << d.move << " jump at " << d.jumpAt;
    }
}

// A laser about to burn: the climb keeps a jump in hand for when it burns, rather
// than spending both before and hanging in the air on its line.
TEST(JumpPlanLaser, KeepsAJumpForTheBurn) {
    struct Case {
        const char* name;
        float from;  // when it burns
    };
    const Case cases[] = {{"burns soon", 0.3f}, {"burns a little later", 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        climb::Laser l = AimedLaser(1, c.from);
        l.chaser = {30, 30};  // far off and aimed straight down: its line crosses none of his way
        l.aim = 0;
        climb::Climber::Plan plan;
        ASSERT_TRUE(climb::Climber::Search({Floor(-20, 20, 0), Floor(-3, -1, 5.2f)}, {l}, climb::Body{}, 0, 0,
                                           0, true, 2, false, {}, 0.4f, {}, plan));
        const int burn = int(c.from / climb::Body{}.step);
        const int spent = (plan.firstJump >= 0 && plan.firstJump <= burn) +
                          (plan.secondJump >= 0 && plan.secondJump <= burn);
        EXPECT_LT(spent, 2) << "jumps at " << plan.firstJump << " and " << plan.secondJump;
    }
}
