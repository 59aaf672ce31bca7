#pragma once
// The stage content: chapters of stages with their rule lists, read from
// content/stages/ and checked at start-up. Faulty rules are skipped and faulty
// stages refused, each with a warning that names the file, the stage, the field
// and the limit it broke.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/flow/Stages.h"

namespace emberstep {

// The two stage lists a player can climb: the chapters, and the hard-mode list
// beside them. Each keeps its own stage numbering.
enum class StageList { Story, Alternative };

struct ChapterData {
    int number = 0;
    std::string name;
    StageList list = StageList::Story;
    // The chapter opens once the highest unlocked stage is above this.
    int32_t RequiredLevel = 0;
    std::vector<StageData> stages;  // in the order of the file
};

// An endless difficulty: its button (Level 1 Easy, 2 Normal, 3 Hard, and the Price
// that unlocks it) and the stages each batch of its runs is picked from.
struct EndlessDifficulty {
    StageData button;
    std::vector<StageData> pool;
};

class StageCatalog {
public:
    std::vector<ChapterData> chapters;
    std::vector<EndlessDifficulty> difficulties;

    // Reads index.json of a stages folder and every file it lists: "chapters" for the
    // story, "alternative" (optional) for the hard-mode list, "endless" (optional) for
    // the endless difficulties. Returns the chapters' stages accepted.
    int LoadDirectory(const std::string& directory);
    // The same from the index's text, reading the files it names from `directory`.
    int LoadIndexText(std::string_view indexText, const std::string& directory);
    // Parses one chapter file's text; `source` names it in warnings. False (with a
    // warning) when the text is not a chapter at all; a chapter with refused stages
    // is still added.
    bool LoadChapterText(std::string_view text, std::string_view source, StageList list = StageList::Story);

    // Parses the endless difficulties' file: {"difficulties": [{"Level", "Price",
    // "OtherName", "stages": [...]}]}. A difficulty without a usable stage is refused.
    bool LoadEndlessText(std::string_view text, std::string_view source);

    const ChapterData* FindChapter(int number) const;
    const EndlessDifficulty* FindDifficulty(int level) const;
    // The story, bonus or boss stage of that story chapter whose Level is `level`; null when none.
    const StageData* FindStage(int chapter, int level) const;
    // Story, bonus or boss stage `level` of the story list, whichever chapter holds it.
    const StageData* FindStoryStage(int level) const;
    int stageCount() const;

    // The stages folder of the content tree ($EMBERSTEP_CONTENT/stages when set).
    static std::string DefaultDirectory();
};

// Checks one stage as the generator needs it; warnings name the stage. Rules that
// cannot be used are removed; false when the stage as a whole is refused.
bool ValidateStage(StageData& stage, std::string_view where);

// Story, bonus and boss stages share one numbering (Level is their star slot);
// endless stages number their difficulties apart from it.
bool SharesStoryNumbering(StageData::Type type);

}  // namespace emberstep
