// The shipped stages as a whole: the story's shape across the chapters, the way
// difficulty climbs and restarts, and the tutorial lines the story shows.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/ContentPath.h"
#include "game/flow/GameInput.h"
#include "game/flow/StageCatalog.h"
#include "game/flow/Stages.h"

using namespace emberstep;

namespace {

// Each test builds its own copy: the constructor loads the whole default stage directory and keeps
// what the loader logged meanwhile, so a test can judge both the stages and the warnings.
struct Shipped {
    StageCatalog catalog;
    std::vector<std::string> log;
    Shipped() {
        ember::Log::SetQuiet(true);
        // Capture has to start before the load and stop after it, or the loader's messages would
        // be missing from log.
        ember::Log::StartCapture();
        catalog.LoadDirectory(StageCatalog::DefaultDirectory());
        log = ember::Log::StopCapture();
    }
};

}  // namespace

TEST(ShippedStages, EveryListLoadsWithoutAWarning) {
    const Shipped s;
    // front() runs only when the check fails, so it is not called on an empty log.
    EXPECT_TRUE(s.log.empty()) << s.log.front();
    // The hard-mode numbers are gathered in a pass of their own, so the order of the chapters in
    // the catalog does not matter.
    std::set<int> hard;
    for (const ChapterData& c : s.catalog.chapters)
        if (c.list == StageList::Alternative)
            for (const StageData& st : c.stages) hard.insert(st.Level);
    // Every climbing stage of the story has its hard-mode take under the same number.
    for (const ChapterData& c : s.catalog.chapters)
        if (c.list == StageList::Story)
            for (const StageData& st : c.stages)
                if (st.StageType == StageData::Type::Story) {
                    EXPECT_TRUE(hard.count(st.Level)) << st.OtherName;
                }
}

TEST(ShippedStages, ChaptersTwoAndThreeClimbWithABonusStageEach) {
    const Shipped s;
    // Levels 30 and 45 are the chapters' bosses, built with their arenas.
    for (int chapter : {2, 3})
        for (int level = chapter * 15 - 14; level < chapter * 15; ++level) {
            // The loop covers levels 16 to 29 for chapter 2 and 31 to 44 for chapter 3.
            const StageData* st = s.catalog.FindStage(chapter, level);
            ASSERT_NE(st, nullptr) << level;
            // This picks the fifth level of a chapter: 20 % 15 and 35 % 15 are both 5.
            if (level % 15 == 5) {
                EXPECT_EQ(st->StageType, StageData::Type::Bonus) << level;
                EXPECT_EQ(st->mapRepeatCount, 0) << "a bonus stage ends on the clock: " << level;
            } else {
                EXPECT_EQ(st->StageType, StageData::Type::Story) << level;
                EXPECT_GT(st->mapRepeatCount, 0) << "story stages end with a goal: " << level;
            }
        }
}

TEST(ShippedStages, DifficultyClimbsThroughAChapterAndRestartsLowerAtTheNext) {
    const Shipped s;
    // Chapter 1 only fills these in; the comparisons between chapters begin with chapter 2.
    float previousFirst = 0, previousLast = 0;
    for (int chapter = 1; chapter <= 3; ++chapter) {
        const ChapterData* c = s.catalog.FindChapter(chapter);
        ASSERT_NE(c, nullptr) << chapter;
        // A negative first means no story stage has been met yet. A real speed cannot be mistaken
        // for it without a failure, since the first stage is checked against last = 0.
        float first = -1, last = 0;
        int lastBatches = 0;
        for (const StageData& st : c->stages) {
            // Bonus and boss stages are left out, so each story stage is compared with the story
            // stage before it, even across a bonus stage.
            if (st.StageType != StageData::Type::Story) continue;
            EXPECT_GE(st.AuroraSpeed, last) << st.OtherName << ": the dead end never slows within a chapter";
            EXPECT_GE(st.mapRepeatCount, lastBatches) << st.OtherName << ": a later stage is never shorter";
            if (first < 0) first = st.AuroraSpeed;
            last = st.AuroraSpeed;
            lastBatches = st.mapRepeatCount;
        }
        if (chapter > 1) {
            // Together the two checks place a chapter's opening speed strictly between the
            // previous chapter's first and last story speeds.
            EXPECT_LT(first, previousLast)
                << "chapter " << chapter << " opens easier than the last one closed";
            EXPECT_GT(first, previousFirst)
                << "chapter " << chapter << " opens harder than the last one opened";
        }
        previousFirst = first;
        previousLast = last;
    }
}

namespace {
// "{Key:Jump}" or "{Pad:Jump}": an input of one of the controls, as bound.
bool NamesAControl(const std::string& placeholder) {
    // A control bound as "Jump" yields "{Key:Jump}" and "{Pad:Jump}". The match is exact, so a
    // different case or a stray space is refused.
    for (const GameInput::KeyBinding& b : GameInput::kBindings)
        for (const char* kind : {"{Key:", "{Pad:"})
            if (placeholder == kind + std::string(b.control) + "}") return true;
    return false;
}
}  // namespace

TEST(ShippedStages, TutorialLinesNameOnlyTheTwoColoursAndTheControls) {
    // A misspelt placeholder would reach the player as it is written.
    std::ifstream in(ember::ContentDirectory() + "/lang/en.json");
    // With exceptions off, a missing or malformed file gives a discarded value, which the next
    // line reports as a test failure.
    const nlohmann::json terms = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(terms.is_discarded());
    const Shipped s;
    // Each match runs from a brace to the nearest closing one, so "{Key:Jump} or {Pad:Jump}" gives
    // two placeholders, not one long one.
    const std::regex placeholder(R"(\{[^}]*\})");
    for (int level = 1; level <= 44; ++level) {
        const StageData* st = s.catalog.FindStoryStage(level);
        if (!st || st->StageType == StageData::Type::Boss) continue;
        const std::string term = "Tutorial/Tutorial" + std::to_string(level);
        // The key must be known to exist before the lookup below: terms is const, so operator[]
        // cannot add a missing one.
        ASSERT_TRUE(terms.contains(term)) << term;
        // The regex iterators point into this string, so it has to be a named copy that outlives
        // the loop.
        const std::string text = terms[term];
        for (std::sregex_iterator m(text.begin(), text.end(), placeholder), end; m != end; ++m)
            EXPECT_TRUE(m->str() == "{ColorA}" || m->str() == "{ColorB}" || NamesAControl(m->str()))
                << term << ": " << m->str();
    }
}
