// Stages stay climbable: the climbing bot plays the real game headless, with
// only what a player has (walk and jump), and must reach the goal in time. The
// climb_* scenarios are scripts it writes at test time (tests/tools/climb_script);
// set EMBERSTEP_CLIMB_OUT to a folder to have these cases' scripts written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/game/climb/ClimbBot.h"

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
                    Case{"story:3", 8, climb::Controls::Keys}),
    Name);
