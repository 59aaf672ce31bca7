// libFuzzer target: stage chapter files, the endless difficulties' file and the
// stages index. Any bytes load
// without crashing, and every stage the catalog accepts passes its own checks
// again unchanged, with no two stages in one numbering slot.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "game/flow/StageCatalog.h"

namespace {

// A stages folder of our own for the index to name files in, holding one small
// chapter; both are removed when the fuzzer exits.
std::string gFolder;

void RemoveFolder() {
    ::unlink((gFolder + "/c.json").c_str());
    ::rmdir(gFolder.c_str());
}

const std::string& Folder() {
    if (gFolder.empty()) {
        char name[] = "/tmp/emberstep-stage-fuzz-XXXXXX";
        if (!::mkdtemp(name)) std::abort();
        gFolder = name;
        std::ofstream(gFolder + "/c.json") << R"({"chapter": 2, "stages": [{"Level": 16, "AuroraSpeed": 1,
            "blockInterval": 3, "Datas": [{"Type": "Block", "Params": [1, 50, 0, 0, 0, 0, 0]}]}]})";
        std::atexit(RemoveFolder);
    }
    return gFolder;
}

void CheckAccepted(const emberstep::StageCatalog& catalog) {
    for (const emberstep::ChapterData& c : catalog.chapters)
        for (const emberstep::StageData& s : c.stages) {
            emberstep::StageData again = s;
            if (!emberstep::ValidateStage(again, "fuzz") || again.Datas.size() != s.Datas.size())
                std::abort();
            for (const emberstep::ChapterData& c2 : catalog.chapters)
                for (const emberstep::StageData& t : c2.stages)
                    if (&s != &t && c.list == c2.list && s.Level == t.Level &&
                        emberstep::SharesStoryNumbering(s.StageType) ==
                            emberstep::SharesStoryNumbering(t.StageType))
                        std::abort();
        }
}

// Every difficulty accepted is one of the three, once, with stages of its own Level
// that climb without end and pass their checks again.
void CheckDifficulties(const emberstep::StageCatalog& catalog) {
    for (const emberstep::EndlessDifficulty& d : catalog.difficulties) {
        if (d.button.Level < 1 || d.button.Level > 3 || d.pool.empty() ||
            catalog.FindDifficulty(d.button.Level) != &d)
            std::abort();
        for (const emberstep::StageData& s : d.pool) {
            emberstep::StageData again = s;
            if (s.Level != d.button.Level || s.StageType != emberstep::StageData::Type::Endless ||
                s.mapRepeatCount != 0 || !emberstep::ValidateStage(again, "fuzz"))
                std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        ember::Log::SetQuiet(true);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    emberstep::StageCatalog chapter;
    chapter.LoadChapterText(text, "fuzz.json");
    // A second copy of the same file in the same list: every stage of it collides.
    chapter.LoadChapterText(text, "again.json", emberstep::StageList::Alternative);
    CheckAccepted(chapter);

    emberstep::StageCatalog endless;
    endless.LoadEndlessText(text, "endless.json");
    CheckDifficulties(endless);

    emberstep::StageCatalog index;
    index.LoadIndexText(text, Folder());
    CheckAccepted(index);
    return 0;
}
