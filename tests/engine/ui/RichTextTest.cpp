/*
 * Checks how text with colour tags is cut into coloured runs and how it is stripped to plain text.
 * Parse runs ParseRichText with opaque white as the base colour and turns the resulting offsets
 * into Piece values, which the tables compare as whole vectors. Only a well-formed opening tag
 * with a matching close takes effect; other tags stay in the text as characters. Newlines end a
 * run and are kept as a flag, not as text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RichText.h"

using namespace ember;

namespace {

// The defaulted comparison covers all three fields, so a lost line break fails a test just as a
// wrong colour does.
struct Piece {
    std::string text;
    std::string color;  // "#RRGGBBAA" of the run
    bool lineBreak = false;
    bool operator==(const Piece&) const = default;
};

// Rounding matters because channels are floats: 0x80 is stored as 128 / 255, and plain truncation
// of the product could print 7F.
std::string Hex(Color c) {
    char buf[16];
    auto b = [](float v) { return int(std::lround(v * 255.0f)); };
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", b(c.r), b(c.g), b(c.b), b(c.a));
    return buf;
}

// A run holds only begin and end offsets into the source text, so the pieces copy their characters
// out while that text is still alive.
std::vector<Piece> Parse(std::string_view text, bool rich = true) {
    std::vector<TextRun> runs;
    ParseRichText(text, Color{1, 1, 1, 1}, rich, runs);
    std::vector<Piece> out;
    for (const TextRun& r : runs)
        out.push_back({std::string(text.substr(r.begin, r.end - r.begin)), Hex(r.color), r.lineBreakAfter});
    return out;
}

constexpr const char* W = "#FFFFFFFF";
constexpr const char* R = "#FF0000FF";
constexpr const char* G = "#00FF00FF";

struct Case {
    const char* what;
    const char* text;
    std::vector<Piece> expected;
};

}  // namespace

TEST(RichText, ColourTagsSplitTheTextIntoRuns) {
    // Closing a nested tag returns to the enclosing colour, so "c" is red again. Adjacent tags
    // leave no empty run between them, but an empty line does produce one, to carry its line
    // break. Empty text gives no runs at all.
    const Case cases[] = {
        {"plain", "Stage Clear !", {{"Stage Clear !", W}}},
        {"one tag", "a<color=#FF0000>b</color>c", {{"a", W}, {"b", R}, {"c", W}}},
        {"lower-case hex", "<color=#ff0000>b</color>", {{"b", R}}},
        {"nested", "<color=#FF0000>a<color=#00FF00>b</color>c</color>", {{"a", R}, {"b", G}, {"c", R}}},
        {"with alpha", "<color=#11223380>x</color>", {{"x", "#11223380"}}},
        {"adjacent tags", "<color=#FF0000>a</color><color=#00FF00>b</color>", {{"a", R}, {"b", G}}},
        {"line break inside a tag", "<color=#FF0000>a\nb</color>", {{"a", R, true}, {"b", R}}},
        {"empty lines", "a\n\nb", {{"a", W, true}, {"", W, true}, {"b", W}}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Parse(c.text), c.expected) << c.what;
}

TEST(RichText, BrokenTagsAreShownAsWritten) {
    const Case cases[] = {
        {"unclosed", "<color=#FF0000>abc", {{"<color=#FF0000>abc", W}}},
        {"bad digits", "<color=#GG0000>x</color>", {{"<color=#GG0000>x</color>", W}}},
        {"short colour", "<color=#F00>x</color>", {{"<color=#F00>x</color>", W}}},
        {"colour name", "<color=red>x</color>", {{"<color=red>x</color>", W}}},
        {"stray close", "a</color>b", {{"a</color>b", W}}},
        {"no closing bracket", "a<color=#FF0000", {{"a<color=#FF0000", W}}},
        {"lone bracket", "1 < 2 <", {{"1 < 2 <", W}}},
        // The inner pair is valid; the outer opening tag has no partner.
        {"one unclosed around a pair",
         "<color=#FF0000>a<color=#00FF00>b</color>",
         {{"<color=#FF0000>a", W}, {"b", G}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Parse(c.text), c.expected) << c.what;
}

TEST(RichText, PlainModeKeepsTags) {
    EXPECT_EQ(Parse("a<color=#FF0000>b</color>", false),
              (std::vector<Piece>{{"a<color=#FF0000>b</color>", W}}));
}

// The input is 200 * 15 + 1 + 200 * 8 = 4601 characters. The pieces are joined before comparing,
// so the test does not depend on how many runs the text is split into.
TEST(RichText, ManyTagsDoNotOverflow) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "<color=#FF0000>";
    text += "x";
    for (int i = 0; i < 200; ++i) text += "</color>";
    std::vector<Piece> runs = Parse(text);
    std::string joined;
    for (const Piece& p : runs) joined += p.text;
    // Past the tag limit nothing pairs up, so everything is shown as written.
    EXPECT_EQ(joined, text);
}

TEST(RichText, StripKeepsWhatThePlayerReads) {
    std::vector<TextRun> scratch;
    std::string out;
    // The valid red pair disappears, the three-digit colour is not a valid tag and stays, and the
    // newline that parsing turns into a flag must be back in the output.
    StripRichText("Hit <color=#FF0000>Red</color> and <color=#00F>x</color>\nok", scratch, out);
    EXPECT_EQ(out, "Hit Red and <color=#00F>x</color>\nok");
}
