/*
 * Checks text lookup against small language tables that are written into a fresh folder before
 * each fixture test. A test opens a Localization on that folder, picks a language and compares
 * what it answers, so the expected texts hang on the tables written in SetUp. A lookup goes from
 * the current language to English and then to the term itself. Tests that count warnings share the
 * global Log: a capture has to start before the lookups and stop before its lines are read. The
 * last test reads the shipped tables instead.
 */
#include "engine/services/Localization.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/services/ContentPath.h"
#include "tests/engine/services/TempFolder.h"

using namespace ember;
using ember::testing::TempFolder;
using ember::testing::WriteText;

namespace {

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        // A warning already given for a key is not repeated, and that memory is global. Without
        // this reset, the warning counts would depend on which tests ran earlier.
        Log::ResetOnceKeys();
        std::filesystem::create_directories(dir.path() + "/lang");
        // The raw literal hands backslashes to the JSON reader unchanged. There \n becomes a real
        // newline, while \\n becomes the two characters backslash and n, so both spellings of a
        // line break are covered.
        WriteText(dir / "lang/en.json", R"({
            "Levels/Stage1": "First Steps",
            "Gems": "{Amount} gems",
            "Both": "only in English",
            "Pair": "{A} and {B}, then {A}",
            "Tutorial/Tutorial1": "Jump\nAttack",
            "Escaped": "Jump\\nAttack\\nFly",
            "Windows": "one\r\ntwo",
            "Trailing": "last\n"
        })");
        // French lacks "Both" and "Pair" on purpose, which gives the fallback tests terms that
        // exist in English alone.
        WriteText(dir / "lang/fr.json", R"({"Levels/Stage1": "Premiers pas", "Gems": "{Amount} gemmes"})");
        // A table outside lang/ that a crafted language code might try to reach.
        WriteText(dir / "secret.json", R"({"Levels/Stage1": "leaked"})");
    }
    // Ends a capture that a test may have left running, so that its state does not carry over into
    // the next test.
    void TearDown() override {
        Log::StopCapture();
        Log::SetQuiet(false);
    }
    TempFolder dir;
};

TEST_F(LocalizationTest, CurrentLanguageThenEnglishThenKey) {
    struct Case {
        const char* language;
        const char* term;
        const char* expected;
    };
    const Case cases[] = {
        {"en", "Levels/Stage1", "First Steps"},
        {"fr", "Levels/Stage1", "Premiers pas"},
        {"fr", "Both", "only in English"},       // term missing in French
        {"de", "Levels/Stage1", "First Steps"},  // no German table at all
        {"fr", "Levels/Stage99", "Levels/Stage99"},
        {"../secret", "Levels/Stage1", "First Steps"},  // not a language code: never read
    };
    // Each row gets its own object, so a language set by one row cannot help the next. SetLanguage
    // may fail here, as for "de", and the lookup must still answer.
    for (const Case& c : cases) {
        Localization loc(dir.path());
        loc.SetLanguage(c.language);
        EXPECT_EQ(loc.Get(c.term), c.expected) << c.language << " " << c.term;
    }
}

TEST_F(LocalizationTest, SetLanguageReportsMissingTable) {
    Localization loc(dir.path());
    EXPECT_TRUE(loc.SetLanguage("fr"));
    EXPECT_FALSE(loc.SetLanguage("de"));
    EXPECT_FALSE(loc.SetLanguage("../secret"));
    // The failed calls add nothing to the list, and secret.json is not in it because it lies
    // outside lang/.
    EXPECT_EQ(loc.AvailableLanguages(), (std::vector<std::string>{"en", "fr"}));
}

TEST_F(LocalizationTest, NamedParameters) {
    struct Case {
        std::string_view text;
        std::vector<LocParam> params;
        std::string_view expected;
    };
    // In "{{A}}" the first brace does not open a valid name and stays, the inner {A} becomes x,
    // and the last brace stays too, which gives "{x}".
    const Case cases[] = {
        {"{Amount} gems", {{"Amount", "5"}}, "5 gems"},
        {"{A} and {B}, then {A}", {{"B", "2"}, {"A", "1"}}, "1 and 2, then 1"},
        {"{Amount} of {Other}", {{"Amount", "3"}}, "3 of {Other}"},  // no value: stays visible
        {"{Amount}", {{"Amount", "{Amount}!"}}, "{Amount}!"},        // values are not expanded again
        {"{Amount", {{"Amount", "9"}}, "{Amount"},                   // unterminated
        {"{} {A b} {{A}}", {{"A", "x"}}, "{} {A b} {x}"},            // only {Name} is a placeholder
        {"no placeholders", {{"Amount", "5"}}, "no placeholders"},
        {"{Amount}{Amount}", {{"Amount", ""}}, ""},
    };
    // One string serves all rows, so ApplyParams has to replace the earlier result and not append
    // to it. The last row, which expects an empty text, depends on that.
    std::string out;
    for (const Case& c : cases) {
        Localization::ApplyParams(c.text, c.params, out);
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST_F(LocalizationTest, ParametersThroughLookupAndFallback) {
    Localization loc(dir.path());
    loc.SetLanguage("fr");
    EXPECT_EQ(loc.Get("Gems", {{"Amount", "12"}}), "12 gemmes");
    // French has no "Pair", so the values go into the English text "{A} and {B}, then {A}".
    EXPECT_EQ(loc.Get("Pair", {{"A", "x"}, {"B", "y"}}), "x and y, then x");
}

TEST_F(LocalizationTest, LineSplitting) {
    struct Case {
        const char* term;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Tutorial/Tutorial1", {"Jump", "Attack"}},
        {"Escaped", {"Jump", "Attack", "Fly"}},  // the two characters \ n in the table
        {"Windows", {"one", "two"}},
        {"Trailing", {"last", ""}},
        {"Levels/Stage1", {"First Steps"}},
    };
    Localization loc(dir.path());
    for (const Case& c : cases) EXPECT_EQ(loc.GetLines(c.term), c.lines) << c.term;
    // Get shows the same breaks as real newlines.
    EXPECT_EQ(loc.Get("Escaped"), "Jump\nAttack\nFly");
}

TEST_F(LocalizationTest, MissingTermWarnsOncePerKey) {
    Localization loc(dir.path());
    Log::StartCapture();
    // Three passes stand for three frames that draw the same texts. Six lookups of two missing
    // terms must leave two lines, in the order of first use.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(loc.Get("Missing/One"), "Missing/One");
        EXPECT_EQ(loc.Get("Missing/Two", {{"Amount", "1"}}), "Missing/Two");
        loc.Get("Levels/Stage1");
    }
    const auto lines = Log::StopCapture();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Missing/One"), std::string::npos);
    EXPECT_NE(lines[1].find("Missing/Two"), std::string::npos);
    // rfind with position 0 can match only at the start, so this asks whether the line begins with
    // "warning".
    EXPECT_EQ(lines[0].rfind("warning", 0), 0u);
}

TEST_F(LocalizationTest, EnglishFallbackWarnsOncePerLanguageAndTerm) {
    Localization loc(dir.path());
    loc.SetLanguage("fr");
    Log::StartCapture();
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(loc.Get("Both"), "only in English");
    loc.Get("Levels/Stage1");  // present in French: no warning
    const auto lines = Log::StopCapture();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Both"), std::string::npos);
}

TEST_F(LocalizationTest, BrokenTableFallsBackWithoutCrashing) {
    // The text breaks off inside a string, so the table as a whole cannot be parsed and
    // SetLanguage fails.
    WriteText(dir / "lang/es.json", R"({"Levels/Stage1": "Primeros)");
    // Here the JSON is sound and one value has the wrong kind: that term falls back to English
    // while "Gems" still comes from the Italian table.
    WriteText(dir / "lang/it.json", R"({"Levels/Stage1": 5, "Gems": "{Amount} gemme"})");
    Localization loc(dir.path());
    EXPECT_FALSE(loc.SetLanguage("es"));
    EXPECT_EQ(loc.Get("Levels/Stage1"), "First Steps");
    EXPECT_TRUE(loc.SetLanguage("it"));
    EXPECT_EQ(loc.Get("Levels/Stage1"), "First Steps");  // a number is not a text
    EXPECT_EQ(loc.Get("Gems", {{"Amount", "2"}}), "2 gemme");
}

TEST_F(LocalizationTest, DeeplyNestedTableIsRefusedAndWarningsStayShort) {
    // A term nested a million levels deep: the table is refused as a whole.
    WriteText(dir / "lang/de.json", R"({"Levels/Stage1": "Erste Schritte", "Deep": )" +
                                        std::string(1000000, '[') + std::string(1000000, ']') + "}");
    // A term whose name is a page long and whose value is not a text.
    const std::string longName(5000, 'x');
    WriteText(dir / "lang/nl.json", R"({"Levels/Stage1": "Eerste stappen", ")" + longName + R"(": [1, 2]})");
    Log::StartCapture();
    Localization loc(dir.path());
    EXPECT_FALSE(loc.SetLanguage("de"));
    EXPECT_EQ(loc.Get("Levels/Stage1"), "First Steps");
    EXPECT_TRUE(loc.SetLanguage("nl"));
    EXPECT_EQ(loc.Get("Levels/Stage1"), "Eerste stappen");
    const auto lines = Log::StopCapture();
    bool refused = false, named = false;
    for (const std::string& l : lines) {
        // The name alone has 5000 characters, so the limit holds only if the message shortens it.
        EXPECT_LT(l.size(), 300u) << l.substr(0, 300);
        refused = refused || l.find("nested deeper than 64 levels") != std::string::npos;
        named = named || l.find("is array [1, 2], not a text") != std::string::npos;
    }
    EXPECT_TRUE(refused);
    EXPECT_TRUE(named);
}

TEST_F(LocalizationTest, ContentFolderFromEnvironment) {
    ::setenv("EMBERSTEP_CONTENT", dir.path().c_str(), 1);
    // The folder is taken while the variable is set. The lookup below runs after it is unset and
    // must still find the table.
    Localization loc;
    ::unsetenv("EMBERSTEP_CONTENT");
    EXPECT_EQ(loc.Get("Levels/Stage1"), "First Steps");
}

TEST(ShippedLanguageTables, EnglishTableLoadsAndHoldsCloudTexts) {
    // This test has no fixture, so it clears the keys itself. A warning given earlier would
    // otherwise be missing from the capture and the final check would prove nothing.
    Log::ResetOnceKeys();
    Log::StartCapture();
    Localization loc(ember::ContentDirectory());
    for (const char* term :
         {"CloudLogin", "CloudLogTry", "CloudInfoSave", "CloudInfoLoad", "CloudInfoNoData"})
        EXPECT_TRUE(loc.HasTerm(term)) << term;
    EXPECT_TRUE(Log::StopCapture().empty());
}

}  // namespace
