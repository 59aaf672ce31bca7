#include "engine/services/ContentJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

using namespace ember;

namespace {

std::string Nested(int levels, const std::string& inner = "1") {
    return std::string(size_t(levels), '[') + inner + std::string(size_t(levels), ']');
}

TEST(ContentJson, DepthCountsBracketsOutsideStringsOnly) {
    struct Case {
        std::string text;
        int depth;
    } cases[] = {
        {"3", 0},
        {R"({"a": [1, {"b": []}]})", 4},
        {R"({"a": "[[[[{{{{", "b": [1]})", 2},    // brackets inside a text do not nest
        {R"({"a": "say \"[[[\" ", "b": 1})", 1},  // nor after an escaped quote
        {Nested(64), 64},
        {Nested(65), 65},
    };
    for (const Case& c : cases) EXPECT_EQ(ContentJson::NestingDepth(c.text), c.depth) << c.text;
}

TEST(ContentJson, ParseRefusesDocumentsDeeperThanTheLimit) {
    nlohmann::json j;
    std::string error;
    EXPECT_TRUE(ContentJson::Parse(Nested(ContentJson::kMaxDepth), j, error)) << error;
    EXPECT_FALSE(ContentJson::Parse(Nested(ContentJson::kMaxDepth + 1), j, error));
    EXPECT_NE(error.find("nested deeper than 64 levels"), std::string::npos) << error;
    // A million levels is refused as quickly as it is read, before any value is built.
    EXPECT_FALSE(ContentJson::Parse(Nested(1000000), j, error));
    EXPECT_FALSE(ContentJson::Parse("{\"a\": ", j, error));
    EXPECT_EQ(error, "not valid JSON");
}

TEST(ContentJson, DescribeGivesTheKindAndAShortExcerpt) {
    // A value far deeper than the limit, built in code, is still described without
    // walking all of it.
    nlohmann::json deep = 1;
    for (int i = 0; i < 200000; ++i) deep = nlohmann::json::array({std::move(deep)});
    const std::string d = ContentJson::Describe(deep);
    EXPECT_EQ(d.rfind("array [[[[", 0), 0u) << d;
    EXPECT_LE(d.size(), ContentJson::kExcerptLength + 12);

    const nlohmann::json wide(std::vector<int>(100000, 7));
    EXPECT_LE(ContentJson::Describe(wide).size(), ContentJson::kExcerptLength + 12);
    EXPECT_EQ(ContentJson::Describe(nlohmann::json("Gear")), "string \"Gear\"");
    EXPECT_EQ(ContentJson::Describe(nlohmann::json::parse(R"({"a": [1, 2]})")), "object {\"a\": [1, 2]}");
}

TEST(ContentJson, ExcerptCutsLongTextsOnACharacterBoundary) {
    EXPECT_EQ(ContentJson::Excerpt("short"), "short");
    const std::string cut = ContentJson::Excerpt(std::string(39, 'a') + "\xC3\xA9tage and more");
    EXPECT_EQ(cut, std::string(39, 'a') + "...");  // the two-byte letter is not split
}

}  // namespace
