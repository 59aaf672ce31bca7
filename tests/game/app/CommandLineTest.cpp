/*
 * Hands argument lists to ParseCommandLine and checks either the AppOptions it fills in or the
 * error text it gives. Both tests go through one helper that puts the program name in front, so
 * they list just what a user would type. No Application is built, so the options are judged on
 * parsing alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/CommandLine.h"

using namespace emberstep_app;

namespace {
// The list is taken by value, so the insert does not change the caller's row. It has to come
// before size() and data() are read, because it changes the count and can move the storage.
bool Parse(std::vector<const char*> args, AppOptions& o, std::string& error) {
    args.insert(args.begin(), "emberstep");
    return ParseCommandLine(int(args.size()), args.data(), o, error);
}
}  // namespace

TEST(CommandLine, ReadsEveryOptionInBothForms) {
    AppOptions o;
    std::string error;
    // Values after a space and values after "=" are mixed in one call, so an option that takes the
    // next argument must leave the one after it alone.
    ASSERT_TRUE(
        Parse({"--headless", "--seed", "12", "--frame-time=0.02", "--frames", "30", "--stage", "story:3",
               "--size=640x360", "--scenario", "a.scn", "--record", "r.rep", "--screenshot", "s.png"},
              o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.seed, 12u);
    // Exact equality holds only if the parser rounds 0.02 to the same float as the literal.
    EXPECT_EQ(o.frameTime, 0.02f);
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.stage, "story:3");
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
    EXPECT_EQ(o.scenario, "a.scn");
    EXPECT_EQ(o.record, "r.rep");
    EXPECT_EQ(o.screenshot, "s.png");
    // The largest count accepted. It needs its own call because --gems is refused together with
    // --record. The options still hold the recording named above, so that refusal must not depend
    // on what they held before the call.
    ASSERT_TRUE(Parse({"--gems=99999999"}, o, error)) << error;
    EXPECT_EQ(o.gems, 99999999);
}

// Several rows sit one step past a limit: 18446744073709551616 is 2^64, one more than 64 unsigned
// bits hold, and 16385 is one pixel over the longest side. The 49-digit seed shows the cut in a
// quoted value: 40 characters, then three dots.
TEST(CommandLine, RejectsBadArguments) {
    struct Row {
        std::vector<const char*> args;
        const char* error;
    } rows[] = {
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-3"}, "--seed: expected a whole number from 0 to 18446744073709551615, got '-3'"},
        {{"--seed", "18446744073709551616"},
         "--seed: expected a whole number from 0 to 18446744073709551615, got '18446744073709551616'"},
        {{"--frames", "ten"}, "--frames: expected a frame count from 0 to 100000000, got 'ten'"},
        {{"--frames", "100000001"}, "--frames: expected a frame count from 0 to 100000000, got '100000001'"},
        {{"--frame-time", "0"}, "--frame-time: expected seconds from 0.0001 to 0.1, got '0'"},
        {{"--frame-time", "nan"}, "--frame-time: expected seconds from 0.0001 to 0.1, got 'nan'"},
        {{"--frame-time", "1e-30"}, "--frame-time: expected seconds from 0.0001 to 0.1, got '1e-30'"},
        {{"--frame-time", "1"}, "--frame-time: expected seconds from 0.0001 to 0.1, got '1'"},
        {{"--size", "1280"},
         "--size: expected WIDTHxHEIGHT with each side from 16 to 16384 pixels, got '1280'"},
        {{"--size", "0x0"},
         "--size: expected WIDTHxHEIGHT with each side from 16 to 16384 pixels, got '0x0'"},
        {{"--size", "640x16385"},
         "--size: expected WIDTHxHEIGHT with each side from 16 to 16384 pixels, got '640x16385'"},
        {{"--stage="}, "--stage: expected a value, got ''"},
        {{"--headless=yes"}, "--headless: takes no value, got 'yes'"},
        {{"--fly"}, "unknown option '--fly' (see --help)"},
        {{"--record", "a", "--replay", "a"}, "--record and --replay name the same file"},
        // Each option once: a second value would silently win over the first.
        {{"--seed", "1", "--seed=2"}, "--seed is given more than once"},
        {{"--headless", "--stage", "story:1", "--headless"}, "--headless is given more than once"},
        {{"-h", "--help"}, "--help is given more than once"},
        // What is quoted back is short and printable, whatever was typed.
        {{"--\x01\xff\x1b[2J"}, "unknown option '--\\x01\\xff\\x1b[2J' (see --help)"},
        {{"--seed", "1234567890123456789012345678901234567890123456789"},
         "--seed: expected a whole number from 0 to 18446744073709551615, got "
         "'1234567890123456789012345678901234567890...'"},
        {{"--gems", "-1"}, "--gems: expected a gem count from 0 to 99999999, got '-1'"},
        {{"--gems", "100000000"}, "--gems: expected a gem count from 0 to 99999999, got '100000000'"},
        {{"--gems", "500", "--record", "r.rep"}, "--gems cannot be recorded or replayed"},
    };
    for (auto& r : rows) {
        // Fresh options for each row, so an option set by one refused list cannot affect the next.
        AppOptions o;
        std::string error;
        EXPECT_FALSE(Parse(r.args, o, error)) << r.error;
        // The whole message is compared, so a change to its wording or to a limit in the parser
        // needs the same change in the table.
        EXPECT_EQ(error, r.error);
    }
}
