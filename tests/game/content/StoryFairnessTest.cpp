// What every shipped climb promises a player, in the story, the hard-mode list and
// each endless pool alike: no homing spirit is laid out by a stage's rules (it
// would fly at him from above the screen before he could see it; only a cloud he
// can see summons them), no chaser in a straight shaft, single rows that rarely
// carry a spike, and elites that come more often through a chapter, a little less
// often again at the next chapter's start. Hard mode may be harder in its rates;
// what these rule out is what no player can dodge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/enemies/SpiritEnemy.h"
#include "game/flow/StageCatalog.h"
#include "game/flow/Stages.h"

using namespace emberstep;

namespace {

// A single row of one to three blocks is often the only footing of its height; with
// more spikes than this a late stage had several rows where every top was a spike.
constexpr float kSingleRowSpikeCap = 20;

const StageCatalog& Shipped() {
    static const StageCatalog catalog = [] {
        ember::Log::SetQuiet(true);
        StageCatalog c;
        c.LoadDirectory(StageCatalog::DefaultDirectory());
        return c;
    }();
    return catalog;
}

bool IsElite(ObjectType t) {
    return t == ObjectType::Chaser || t == ObjectType::Spiral || t == ObjectType::Cloud;
}

bool ReleasesElites(const StageData& st) {
    if (st.eliteOccur <= 0) return false;
    for (const ObjectData& rule : st.Datas)
        if (IsElite(rule.Type)) return true;
    return false;
}

bool Climbs(const StageData& st) {
    return st.StageType == StageData::Type::Story || st.StageType == StageData::Type::Endless;
}

// One list a player climbs: its stages in play order, grouped by the story chapter
// they belong to (endless pools are one group).
struct ClimbList {
    const char* name;
    std::vector<std::vector<const StageData*>> chapters;
};

std::vector<const StageData*> Stages(const std::vector<StageData>& stages) {
    std::vector<const StageData*> out;
    for (const StageData& st : stages) out.push_back(&st);
    return out;
}

int StoryChapterOf(const StageCatalog& catalog, int level) {
    for (const ChapterData& c : catalog.chapters)
        if (c.list == StageList::Story && catalog.FindStage(c.number, level)) return c.number;
    return 0;
}

ClimbList Find(const std::string& name) {
    const StageCatalog& catalog = Shipped();
    ClimbList list{nullptr, {}};
    if (name == "story") {
        list.name = "story";
        for (const ChapterData& c : catalog.chapters)
            if (c.list == StageList::Story) list.chapters.push_back(Stages(c.stages));
    } else if (name == "hardmode") {
        // The hard-mode list takes on the story's stages under their numbers, so its
        // chapters are the story's.
        list.name = "hardmode";
        for (const ChapterData& c : catalog.chapters) {
            if (c.list != StageList::Alternative) continue;
            for (const StageData& st : c.stages) {
                const size_t chapter = size_t(StoryChapterOf(catalog, st.Level));
                if (chapter == 0) continue;
                if (list.chapters.size() < chapter) list.chapters.resize(chapter);
                list.chapters[chapter - 1].push_back(&st);
            }
        }
    } else {
        for (const EndlessDifficulty& d : catalog.difficulties)
            if ("endless" + d.button.OtherName == name) {
                list.name = "endless";
                list.chapters.push_back(Stages(d.pool));
            }
    }
    return list;
}

class ListFairness : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        list = Find(GetParam());
        ASSERT_NE(list.name, nullptr) << GetParam() << " is shipped";
        for (const auto& chapter : list.chapters)
            for (const StageData* st : chapter)
                if (Climbs(*st)) climbs.push_back(st);
        ASSERT_FALSE(climbs.empty()) << GetParam() << " was read";
    }
    ClimbList list;
    std::vector<const StageData*> climbs;
};

TEST_P(ListFairness, NoStageLaysOutAHomingSpirit) {
    for (const StageData* st : climbs)
        for (const ObjectData& rule : st->Datas)
            if (rule.Type == ObjectType::Spirit) {
                EXPECT_LT(rule.EnemyLevel(), SpiritEnemy::kHomingLevel) << st->OtherName;
            }
}

// A chaser's beam is stepped out of sideways; in a shaft that goes straight up
// there is no ground beside the path, and every sidestep drops him to the dead end.
TEST_P(ListFairness, NoStraightShaftReleasesAChaser) {
    for (const StageData* st : climbs) {
        if (st->StageAlgorithm != StageData::Algorithm::UpOnly) continue;
        for (const ObjectData& rule : st->Datas) EXPECT_NE(rule.Type, ObjectType::Chaser) << st->OtherName;
    }
}

// Single blocks (shapes 0 and 4) count as single rows.
TEST_P(ListFairness, SingleRowsRarelyCarryASpike) {
    for (const StageData* st : climbs)
        for (const ObjectData& rule : st->Datas) {
            if (rule.Type != ObjectType::Block || rule.Shape() == 2 || rule.Shape() == 3) continue;
            EXPECT_LE(rule.SpikeChance(), kSingleRowSpikeCap) << st->OtherName << " shape " << rule.Shape();
        }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ListFairness,
                         testing::Values("story", "hardmode", "endlessEasy", "endlessNormal", "endlessHard"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// The lists with chapters; an endless pool is drawn from at random, batch by batch.
class ChapterFairness : public ListFairness {};

TEST_P(ChapterFairness, ElitesComeMoreOftenThroughAChapterAndLessOftenAtTheNextOnesStart) {
    ASSERT_GE(list.chapters.size(), 2u);
    float previousLast = -1;
    for (size_t chapter = 0; chapter < list.chapters.size(); ++chapter) {
        float first = -1, last = 0;
        for (const StageData* st : list.chapters[chapter]) {
            if (st->StageType != StageData::Type::Story || st->eliteOccur == 0) continue;
            EXPECT_GE(st->eliteOccur, last) << st->OtherName;
            if (first < 0) first = st->eliteOccur;
            last = st->eliteOccur;
        }
        ASSERT_GE(first, 0) << "chapter " << chapter + 1 << " has elites";
        if (previousLast >= 0) {
            EXPECT_LT(first, previousLast) << "chapter " << chapter + 1 << " opens below the last close";
        }
        previousLast = last;
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ChapterFairness, testing::Values("story", "hardmode"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// The hard-mode take on a stage may bring its elites more often, but none where the
// story's stage of that number keeps them out: the first stages of the game, and the
// shafts whose only elite was a chaser.
TEST(HardModeFairness, ReleasesElitesOnlyWhereTheStoryDoes) {
    const StageCatalog& catalog = Shipped();
    int taken = 0;
    for (const ChapterData& c : catalog.chapters) {
        if (c.list != StageList::Alternative) continue;
        for (const StageData& hard : c.stages) {
            const StageData* story = catalog.FindStoryStage(hard.Level);
            if (!story || !Climbs(hard)) continue;
            ++taken;
            if (!ReleasesElites(*story)) {
                EXPECT_FALSE(ReleasesElites(hard)) << hard.OtherName;
            }
        }
    }
    EXPECT_GT(taken, 0) << "the hard-mode list takes on story stages";
}

}  // namespace
