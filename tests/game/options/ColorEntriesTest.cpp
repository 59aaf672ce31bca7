// The colour window's entries as content: what a faulty entry does, and what the
// shipped palette promises a new player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/menus/ColorEntries.h"
#include "game/meta/SaveData.h"

using namespace emberstep;

namespace {

bool Mentions(const std::vector<std::string>& log, const std::string& text) {
    for (const std::string& line : log)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(ColorEntries, AFaultyEntryIsLeftOutWithItsPlaceNamed) {
    // Each entry is faulty in one way, and the warning is a piece of the message it must cause.
    // 3001 is just past the limit, and 18446744073709551615 is 2^64 - 1, which would turn into -1
    // if it were forced into a signed number.
    struct Case {
        const char* entry;
        const char* warning;
    } cases[] = {
        {R"({"color": "Cyan", "requiredStar": 1})", "playerColor[1].color"},
        {R"({"color": "White", "requiredStar": 1})", "playerColor[1].color"},
        {R"({"color": "Blue", "requiredStar": 1})", "\"Blue\" is already in this list"},
        {R"({"color": "Red", "requiredStar": -1})", "not a whole number in 0..3000"},
        {R"({"color": "Red", "requiredStar": 3001})", "not a whole number in 0..3000"},
        {R"({"color": "Red", "requiredStar": 18446744073709551615})", "not a whole number in 0..3000"},
        {R"({"color": "Red", "requiredStar": 2.5})", "not a whole number in 0..3000"},
        {R"({"color": "Red"})", "requiredStar is missing"},
        {R"("Red")", "playerColor[1] is"},
    };
    for (const Case& c : cases) {
        // The faulty entry always sits second in the player list, after a good Blue, which is why
        // the warnings speak of playerColor[1] and why a second Blue is a duplicate.
        const std::string text =
            std::string(R"({"window": {"playerColor": [{"color": "Blue", "requiredStar": 0}, )") + c.entry +
            R"(], "enemyColor": [{"color": "Red", "requiredStar": 3000}]}})";
        ColorEntries entries;
        ember::Log::StartCapture();
        // One bad entry does not fail the load: the call still returns true and the fault shows
        // only in the log.
        EXPECT_TRUE(entries.LoadText(text, "test.json")) << c.entry;
        const std::vector<std::string> log = ember::Log::StopCapture();
        EXPECT_TRUE(Mentions(log, c.warning)) << c.entry;
        EXPECT_TRUE(Mentions(log, "test.json")) << c.entry;
        // The good entries on either side stay.
        ASSERT_EQ(entries.entries.size(), 2u) << c.entry;
        // Both lists end up in one vector, players first. Blue therefore stays at 0 and the
        // enemy's Red moves up to 1, with 3000 accepted as the highest star count.
        EXPECT_EQ(entries.entries[0].color, "Blue");
        EXPECT_EQ(entries.entries[1].requiredStar, 3000);
    }
}

TEST(ColorEntries, TheShippedWindowOffersEveryColourToBothSidesAndOpensTheFirstLaunchOnes) {
    ColorEntries entries;
    ember::Log::StartCapture();
    ASSERT_TRUE(entries.LoadDefault());
    // The shipped entries must load without a single message, since a faulty one would be dropped
    // with only a warning.
    EXPECT_TRUE(ember::Log::StopCapture().empty());
    int perSide[2] = {0, 0};
    for (const ColorEntryDef& e : entries.entries) {
        // The colour type serves as the index, so slot 0 and slot 1 count the two sides
        // separately.
        ++perSide[int(e.coltype)];
        // A new player's own colours must never show as locked.
        const bool firstLaunch = e.coltype == Colors::ColorType::playerColor
                                     ? e.color == SaveData::kFirstPlayerColor
                                     : e.color == SaveData::kFirstEnemyColor;
        if (firstLaunch) {
            EXPECT_EQ(e.requiredStar, 0) << e.color;
        }
    }
    EXPECT_EQ(perSide[0], 8);
    EXPECT_EQ(perSide[1], 8);
}
