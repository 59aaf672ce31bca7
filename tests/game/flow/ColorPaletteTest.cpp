// The palette file: every colour checked where it is read, and a faulty colour
// left white rather than black or half-read.
#include "game/flow/ColorPalette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/game/flow/GameFixture.h"

using namespace emberstep;
using emberstep::testing::GameFixture;

namespace {

// A palette whose Blue entry the case replaces; every other colour is good.
std::string PaletteWithBlue(const std::string& blue) {
    // Blue is written first with no comma before it, so each later entry can bring its own leading
    // comma and the JSON stays valid for any text passed in, even one that is not an object.
    std::string s = "{\"Blue\": " + blue;
    // Starts at 1 because Blue, written above, takes the place of kNames[0]; if the order of
    // kNames changed, Blue would appear twice and another colour would be missing.
    for (std::size_t i = 1; i < ColorPalette::kCount; ++i)
        s += std::string(", \"") + ColorPalette::kNames[i] +
             "\": {\"min\": [10, 20, 30], \"max\": [40, 50, 60, 128]}";
    // The safe set is one nested object under its own key, so two braces are still open after its
    // loop: this one and the outermost.
    s += std::string(", \"") + ColorPalette::kSafeKey + "\": {";
    for (std::size_t i = 0; i < ColorPalette::kSafeCount; ++i)
        s += std::string(i ? ", " : "") + "\"" + ColorPalette::kSafeRoles[i] +
             "\": {\"min\": [1, 2, 3], \"max\": [4, 5, 6]}";
    return s + "}}";
}

// Returns just the lines logged while the text is read, since the capture starts right before
// LoadText and stops right after. An empty vector therefore means the palette was accepted without
// a warning.
std::vector<std::string> Load(ColorPalette& p, const std::string& text) {
    ember::Log::SetQuiet(true);
    ember::Log::StartCapture();
    p.LoadText(text, "palette.json");
    return ember::Log::StopCapture();
}

// Each row breaks Blue in one way and looks for part of the warning, so a row may quote only the
// piece that matters to it, such as the channel index (counted from 0) or the offending value.
TEST(ColorPalette, FaultyColoursWarnByNameAndStayWhite) {
    struct Case {
        const char* label;
        std::string blue;
        std::string warning;  // empty: accepted
    } cases[] = {
        {"good", R"({"min": [64, 140, 255], "max": [140, 205, 255]})", ""},
        {"channel above 255", R"({"min": [64, 256, 255], "max": [1, 2, 3]})",
         "\"Blue\" \"min\" channel 1 is number 256, not a whole number in 0..255; left white"},
        {"negative channel", R"({"min": [1, 2, 3], "max": [1, -2, 3]})", "\"max\" channel 1 is number -2"},
        {"fraction", R"({"min": [1, 2.5, 3], "max": [1, 2, 3]})", "channel 1 is number 2.5"},
        {"huge channel", R"({"min": [18446744073709551615, 2, 3], "max": [1, 2, 3]})", "channel 0 is number"},
        {"two channels", R"({"min": [1, 2], "max": [1, 2, 3]})",
         "\"min\" is array [1, 2], not a list of 3 or 4"},
        {"no max", R"({"min": [1, 2, 3]})", "\"Blue\" has no \"max\"; left white"},
        {"not an object", R"("blue")", "\"Blue\" is string \"blue\", not {"},
    };
    for (const Case& c : cases) {
        // A new palette for each row, so a colour read in an earlier row cannot pass for this
        // row's result.
        ColorPalette p;
        const std::vector<std::string> log = Load(p, PaletteWithBlue(c.blue));
        const ember::Color white{};
        if (c.warning.empty()) {
            // The text after << is evaluated only when the check fails, so log.front() is not
            // called on an empty log.
            EXPECT_TRUE(log.empty()) << c.label << ": " << log.front();
            EXPECT_EQ(p.Find("Blue")->min, ember::Color::FromBytes(64, 140, 255)) << c.label;
            continue;
        }
        // Exactly one line, because the faulty Blue must not bring warnings about its neighbours;
        // the assert also guards log[0] below.
        ASSERT_EQ(log.size(), 1u) << c.label;
        EXPECT_NE(log[0].find(c.warning), std::string::npos) << c.label << ": " << log[0];
        // Both ends must be white even when one of them was good: the negative channel row has a
        // valid min of 1, 2, 3, which must be dropped along with the bad max.
        EXPECT_EQ(p.Find("Blue")->min, white) << c.label;
        EXPECT_EQ(p.Find("Blue")->max, white) << c.label;
        // The others are read whatever Blue holds; alpha is optional.
        EXPECT_EQ(p.Find("Black")->max, ember::Color::FromBytes(40, 50, 60, 128)) << c.label;
    }
}

// Faults in single entries are warned about one by one while the good entries still load; a text
// that is no usable palette at all gives one warning for the whole.
TEST(ColorPalette, MissingUnknownAndUnreadablePalettes) {
    ColorPalette p;
    std::vector<std::string> log = Load(p, R"({"Blue": {"min": [1, 2, 3], "max": [4, 5, 6]}, "Teal": {}})");
    // With ten names and only Blue given, that is 9 + 1 + 1 = 11 lines.
    EXPECT_EQ(log.size(),
              ColorPalette::kCount - 1 + 1 + 1);  // nine missing, the safe set missing, one unknown
    EXPECT_EQ(p.Find("Blue")->max, ember::Color::FromBytes(4, 5, 6));
    EXPECT_EQ(p.Find("Teal"), nullptr);

    // A wrong top-level type, an object cut short, and brackets nested 100 deep: each must end in
    // a single summary line, not one line per colour.
    for (const std::string& text :
         {std::string("[1]"), std::string("{"), std::string(100, '[') + std::string(100, ']')}) {
        ColorPalette q;
        log = Load(q, text);
        ASSERT_EQ(log.size(), 1u) << text;
        EXPECT_NE(log[0].find("every colour left white"), std::string::npos) << log[0];
    }
}

TEST(ColorPalette, ShippedPaletteLoadsWithoutWarningsAndPaintsTheController) {
    ColorPalette p;
    ember::Log::SetQuiet(true);
    ember::Log::StartCapture();
    EXPECT_TRUE(p.LoadDefault());
    EXPECT_TRUE(ember::Log::StopCapture().empty());
    // No colour of the shipped palette is the white a faulty entry falls back to.
    for (const char* name : ColorPalette::kNames) EXPECT_FALSE(p.Find(name)->min == ember::Color{}) << name;
}

TEST_F(GameFixture, TheSceneTakesItsColoursFromThePaletteFile) {
    ColorPalette p;
    // Loaded separately from the scene's own copy, so the comparison is with the file and not with
    // what the controller holds.
    p.LoadDefault();
    for (const char* name : ColorPalette::kNames) {
        const ember::ColorGradient* want = p.Find(name);
        const std::string n = name;
        // White and Black are fields of the controller, while the other names go through
        // PaletteColor, which must give null for White.
        const ember::ColorGradient& got = n == "White"   ? gm->White
                                          : n == "Black" ? gm->Black
                                                         : *gm->PaletteColor(n);
        EXPECT_EQ(got.min, want->min) << name;
        EXPECT_EQ(got.max, want->max) << name;
    }
    EXPECT_EQ(gm->PaletteColor("White"), nullptr) << "White is no theme colour";
}

}  // namespace
