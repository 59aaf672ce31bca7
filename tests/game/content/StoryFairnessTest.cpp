// What the shipped story promises a first-time player: no homing spirit is laid
// out by a stage's rules (it would fly at him from above the screen before he
// could see it; only a cloud he can see summons them), no chaser in a straight
// shaft, and elites come more often through a chapter, a little less often again
// at the next chapter's start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/enemies/SpiritEnemy.h"
#include "game/flow/StageCatalog.h"
#include "game/flow/Stages.h"

using namespace emberstep;

namespace {

StageCatalog Shipped() {
    ember::Log::SetQuiet(true);
    StageCatalog catalog;
    catalog.LoadDirectory(StageCatalog::DefaultDirectory());
    return catalog;
}

}  // namespace

TEST(StoryFairness, NoStoryStageLaysOutAHomingSpirit) {
    const StageCatalog catalog = Shipped();
    int checked = 0;
    for (const ChapterData& c : catalog.chapters) {
        if (c.list != StageList::Story) continue;
        for (const StageData& st : c.stages)
            for (const ObjectData& rule : st.Datas) {
                if (rule.Type != ObjectType::Spirit) continue;
                ++checked;
                EXPECT_LT(rule.EnemyLevel(), SpiritEnemy::kHomingLevel) << st.OtherName;
            }
    }
    EXPECT_GT(checked, 0) << "the story was read";
}

// A chaser's beam is stepped out of sideways; in a shaft that goes straight up
// there is no ground beside the path, and every sidestep drops him to the dead end.
TEST(StoryFairness, NoStraightShaftReleasesAChaser) {
    const StageCatalog catalog = Shipped();
    int shafts = 0;
    for (const ChapterData& c : catalog.chapters) {
        if (c.list != StageList::Story) continue;
        for (const StageData& st : c.stages) {
            if (st.StageType != StageData::Type::Story || st.StageAlgorithm != StageData::Algorithm::UpOnly)
                continue;
            ++shafts;
            for (const ObjectData& rule : st.Datas) EXPECT_NE(rule.Type, ObjectType::Chaser) << st.OtherName;
        }
    }
    EXPECT_GT(shafts, 0) << "the story has straight shafts";
}

TEST(StoryFairness, ElitesComeMoreOftenThroughAChapterAndLessOftenAtTheNextOnesStart) {
    const StageCatalog catalog = Shipped();
    float previousLast = -1;
    for (int chapter = 1; chapter <= 3; ++chapter) {
        const ChapterData* c = catalog.FindChapter(chapter);
        ASSERT_NE(c, nullptr) << chapter;
        float first = -1, last = 0;
        for (const StageData& st : c->stages) {
            if (st.StageType != StageData::Type::Story || st.eliteOccur == 0) continue;
            EXPECT_GE(st.eliteOccur, last) << st.OtherName;
            if (first < 0) first = st.eliteOccur;
            last = st.eliteOccur;
        }
        ASSERT_GE(first, 0) << "chapter " << chapter << " has elites";
        if (previousLast >= 0) {
            EXPECT_LT(first, previousLast) << "chapter " << chapter << " opens below the last close";
        }
        previousLast = last;
    }
}
