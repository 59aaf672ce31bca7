/*
 * Checks how the JSON dumps in a run's output are matched against an expectation object. ReadDumps
 * picks the dump lines out of the text, and CheckDumps compares them and returns failure messages,
 * with an empty list meaning that everything holds. Two helpers join these steps, and the table
 * tests compare the start of the first message. The last test calls ReadDumps directly, because
 * there the reading itself must fail.
 */
#include <gtest/gtest.h>

#include "tests/tools/ExpectCheck.h"

using nlohmann::json;
using scenario_check::CheckDumps;
using scenario_check::ReadDumps;

namespace {

// The check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
// After a failed read the test is marked as failed but goes on with whatever was collected.
std::vector<json> Dumps(const char* output) {
    std::vector<json> d;
    std::string error;
    EXPECT_TRUE(ReadDumps(output, d, error)) << error;
    return d;
}

// The first failure, or "" when the expectations hold.
std::string FirstFailure(const char* expect, const char* output) {
    // The expectation text must be valid JSON itself: json::parse throws on a typo in a row, which
    // ends the test there.
    const std::vector<std::string> f = CheckDumps(json::parse(expect), Dumps(output));
    return f.empty() ? std::string() : f.front();
}

}  // namespace

// Objects are matched as subsets, so the extra "z" in a dump does no harm, while arrays must have
// the same length. Messages begin with the path to the value, such as o.y or a[1]. The large pair
// is 2^53 + 1 against 2^53: converted to doubles the two would be equal, so whole numbers have to
// be compared as integers.
TEST(ExpectCheck, ComparesValuesNotTheirDigits) {
    struct Row {
        const char* expect;
        const char* dump;
        const char* failure;  // start of the first message, "" when it holds
    } rows[] = {
        // A float field that happens to be whole prints as 3.0; written 3 it is the same number.
        {R"({"x": 3})", R"({"x": 3.0})", ""},
        {R"({"x": 3.0})", R"({"x": 3})", ""},
        {R"({"x": 1e2})", R"({"x": 100.0})", ""},
        {R"({"x": 3})", R"({"x": 3.5})", "x: expected 3, the dump has 3.5"},
        // Whole numbers past a double's 53 bits still differ.
        {R"({"n": 9007199254740993})", R"({"n": 9007199254740992})", "n: expected 9007199254740993"},
        {R"({"x": 3})", R"({"x": "3"})", "x: expected 3, the dump has \"3\""},
        {R"({"b": true})", R"({"b": 1})", "b: expected true"},
        {R"({"s": "a"})", R"({"s": "a"})", ""},
        {R"({"o": {"y": 1}})", R"({"o": {"x": 1}})", "o.y: missing in the dump"},
        {R"({"o": {"y": 1}})", R"({"o": 1})", "o: expected an object"},
        {R"({"a": [1, {"k": 2}]})", R"({"a": [1.0, {"k": 2, "z": 0}]})", ""},
        {R"({"a": [1, 2]})", R"({"a": [1]})", "a: expected 2 elements"},
        {R"({"a": [1, 2]})", R"({"a": [1, 3]})", "a[1]: expected 2, the dump has 3"},
    };
    for (const Row& r : rows) {
        const std::string got = FirstFailure(r.expect, r.dump);
        // rfind with position 0 can match only at the start, so this is a prefix test. An empty
        // prefix would match any message, which is why rows that should hold are compared with ""
        // instead.
        if (*r.failure)
            EXPECT_EQ(got.rfind(r.failure, 0), 0u) << r.expect << " vs " << r.dump << " gave '" << got << "'";
        else
            EXPECT_EQ(got, "") << r.expect << " vs " << r.dump;
    }
}

TEST(ExpectCheck, NumbersWithinATolerance) {
    struct Row {
        const char* expect;
        const char* dump;
        const char* failure;
    } rows[] = {
        {R"({"y": {"$near": 107.4704, "$within": 0.001}})", R"({"y": 107.47041320800781})", ""},
        {R"({"y": {"$near": 10, "$within": 0.5}})", R"({"y": 10.5})", ""},  // the edge is inside
        {R"({"y": {"$near": 10, "$within": 0.5}})", R"({"y": 9.49})",
         "y: expected 10 within 0.5, the dump has 9.49"},
        {R"({"y": {"$near": 10, "$within": 0}})", R"({"y": 10})", ""},
        {R"({"y": {"$near": 10, "$within": 1}})", R"({"y": "10"})", "y: expected a number near 10"},
        {R"({"y": {"$near": 10, "$within": 1}})", R"({"y": null})", "y: expected a number near 10"},
        {R"({"a": [{"$near": 1, "$within": 0.1}]})", R"({"a": [1.05]})", ""},
        // A mistyped tolerance is an error in the expectations, never a pass.
        {R"({"y": {"$near": 10}})", R"({"y": 10})", "y: write a tolerance as"},
        {R"({"y": {"$near": 10, "$within": -1}})", R"({"y": 10})", "y: write a tolerance as"},
        {R"({"y": {"$near": "10", "$within": 1}})", R"({"y": 10})", "y: write a tolerance as"},
        {R"({"y": {"$near": 10, "$within": 1, "$x": 0}})", R"({"y": 10})", "y: write a tolerance as"},
    };
    for (const Row& r : rows) {
        const std::string got = FirstFailure(r.expect, r.dump);
        if (*r.failure)
            EXPECT_EQ(got.rfind(r.failure, 0), 0u) << r.expect << " gave '" << got << "'";
        else
            EXPECT_EQ(got, "") << r.expect;
    }
}

// Dumps are numbered from 1 at the front and from -1 at the back, so with three dumps "$dump -3"
// is the first and "$dump -1" the last. Zero names no dump, and 4 or -4 is out of range even when
// nothing is expected of it.
TEST(ExpectCheck, AnyDumpOfTheRunByItsNumber) {
    // Four lines but three dumps: the log line does not start with a brace and is skipped, while
    // the indented one still counts.
    const char* output =
        "frame 1 log line\n"
        "{\"frame\": 10}\n"
        "  {\"frame\": 20}\n"
        "{\"frame\": 30}\n";
    struct Row {
        const char* expect;
        const char* failure;
    } rows[] = {
        {R"({"frame": 30})", ""},  // plain keys: the last dump
        {R"({"$dump 1": {"frame": 10}, "$dump 2": {"frame": 20}, "$dump 3": {"frame": 30}})", ""},
        {R"({"$dump -1": {"frame": 30}, "$dump -3": {"frame": 10}})", ""},
        {R"({"$dump 1": {"frame": 10}, "frame": 30})", ""},
        {R"({"$dump 2": {"frame": 10}})", "$dump 2: frame: expected 10, the dump has 20"},
        {R"({"$dump 4": {}})", "$dump 4: the run printed 3 dumps"},
        {R"({"$dump -4": {}})", "$dump -4: the run printed 3 dumps"},
        {R"({"$dump 0": {}})", "$dump 0: '0' is not a dump number"},
        {R"({"$dump last": {}})", "$dump last: 'last' is not a dump number"},
        {R"({"$dumps": {}})", "$dumps: unknown key"},
        {R"({"$status": 0, "$stderr": "x", "frame": 30})", ""},
    };
    // The same output serves every row. The row with "$status" and "$stderr" holds although no
    // status or error text is passed in, so CheckDumps accepts those keys without judging them.
    for (const Row& r : rows) {
        const std::string got = FirstFailure(r.expect, output);
        if (*r.failure)
            EXPECT_EQ(got.rfind(r.failure, 0), 0u) << r.expect << " gave '" << got << "'";
        else
            EXPECT_EQ(got, "") << r.expect;
    }
    // A plain key needs a dump to look in, so output without one is a failure. An expectation of
    // just "$status" asks nothing of the dumps and holds even for empty output.
    EXPECT_EQ(FirstFailure(R"({"frame": 1})", "no dumps here\n"), "the run printed no dump");
    EXPECT_EQ(FirstFailure(R"({"$status": 2})", ""), "");
}

// The opening brace alone makes the second line a dump, so its missing value is reported instead
// of the line being passed over as log text. Lines are counted from 1.
TEST(ExpectCheck, ADumpLineThatIsNotJsonIsAnError) {
    std::vector<json> d;
    std::string error;
    EXPECT_FALSE(ReadDumps("{\"a\": 1}\n{\"a\": \n", d, error));
    EXPECT_EQ(error, "output line 2 starts like a dump but is not JSON");
}
