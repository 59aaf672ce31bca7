#include <gtest/gtest.h>

#include <vector>

#include "app/CommandLine.h"

using namespace emberstep_app;

namespace {
bool Parse(std::vector<const char*> args, AppOptions& o, std::string& error) {
    args.insert(args.begin(), "emberstep");
    return ParseCommandLine(int(args.size()), args.data(), o, error);
}
}  // namespace

TEST(CommandLine, ReadsEveryOptionInBothForms) {
    AppOptions o;
    std::string error;
    ASSERT_TRUE(
        Parse({"--headless", "--seed", "12", "--frame-time=0.02", "--frames", "30", "--stage", "story:3",
               "--size=640x360", "--scenario", "a.scn", "--record", "r.rep", "--screenshot", "s.png"},
              o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.seed, 12u);
    EXPECT_EQ(o.frameTime, 0.02f);
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.stage, "story:3");
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
    EXPECT_EQ(o.scenario, "a.scn");
    EXPECT_EQ(o.record, "r.rep");
    EXPECT_EQ(o.screenshot, "s.png");
    ASSERT_TRUE(Parse({"--gems=99999999"}, o, error)) << error;
    EXPECT_EQ(o.gems, 99999999);
}

TEST(CommandLine, RejectsBadArguments) {
    struct Row {
        std::vector<const char*> args;
        const char* error;
    } rows[] = {
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-3"}, "--seed: expected a whole number, got '-3'"},
        {{"--frames", "ten"}, "--frames: expected a frame count, got 'ten'"},
        {{"--frame-time", "0"}, "--frame-time: expected seconds between 0 and 1, got '0'"},
        {{"--frame-time", "nan"}, "--frame-time: expected seconds between 0 and 1, got 'nan'"},
        {{"--size", "1280"}, "--size: expected WIDTHxHEIGHT, got '1280'"},
        {{"--size", "0x0"}, "--size: expected WIDTHxHEIGHT, got '0x0'"},
        {{"--stage="}, "--stage: expected a value, got ''"},
        {{"--headless=yes"}, "--headless: takes no value, got 'yes'"},
        {{"--fly"}, "unknown option '--fly' (see --help)"},
        {{"--record", "a", "--replay", "a"}, "--record and --replay name the same file"},
        {{"--gems", "-1"}, "--gems: expected a gem count from 0 to 99999999, got '-1'"},
        {{"--gems", "100000000"}, "--gems: expected a gem count from 0 to 99999999, got '100000000'"},
        {{"--gems", "500", "--record", "r.rep"}, "--gems cannot be recorded or replayed"},
    };
    for (auto& r : rows) {
        AppOptions o;
        std::string error;
        EXPECT_FALSE(Parse(r.args, o, error)) << r.error;
        EXPECT_EQ(error, r.error);
    }
}
