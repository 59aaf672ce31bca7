#pragma once
// The stage content: chapters of stages with their rule lists, read from
// content/stages/ and checked at start-up. Faulty rules are skipped and faulty
// stages refused, each with a warning that names the stage and the rule.
#include <string>
#include <string_view>
#include <vector>

#include "game/flow/Stages.h"

namespace emberstep {

struct ChapterData {
    int number = 0;
    std::string name;
    std::vector<StageData> stages;  // in the order of the file
};

class StageCatalog {
public:
    std::vector<ChapterData> chapters;

    // Reads index.json of a stages folder and every chapter file it lists.
    // Returns the number of stages accepted.
    int LoadDirectory(const std::string& directory);
    // Parses one chapter file's text; `source` names it in warnings. False (with a
    // warning) when the text is not a chapter at all; a chapter with refused stages
    // is still added.
    bool LoadChapterText(std::string_view text, std::string_view source);

    const ChapterData* FindChapter(int number) const;
    // The stage of that chapter whose Level is `level`; null when there is none.
    const StageData* FindStage(int chapter, int level) const;
    int stageCount() const;

    // The stages folder of the content tree ($EMBERSTEP_CONTENT/stages when set).
    static std::string DefaultDirectory();
};

// Checks one stage as the generator needs it; warnings name the stage. Rules that
// cannot be used are removed; false when the stage as a whole is refused.
bool ValidateStage(StageData& stage, std::string_view where);

}  // namespace emberstep
