/*
 * Picks a boss's language terms by difficulty, loads both sets of lines and shows single ones. A
 * short table costs only a warning at load, since At answers an index past the end with an empty
 * string.
 */
#include "game/bosses/BossLines.h"

#include "engine/core/Log.h"
#include "engine/services/Localization.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"

namespace emberstep {

namespace {
void WarnShort(const std::string& term, size_t have, size_t need) {
    ember::Log::Warning("boss dialogue: \"" + term + "\" has " + std::to_string(have) + " line(s), " +
                        std::to_string(need) + " are read; the missing ones stay empty");
}
}  // namespace

BossLines BossLines::Load(std::string_view prefix, bool hardMode, size_t startNeeded, size_t endNeeded) {
    const int n = hardMode ? 3 : 1;
    const std::string startTerm = std::string(prefix) + std::to_string(n);
    // With the prefix "Story/StoryCopy", normal mode reads StoryCopy1 and StoryCopy2, hard mode
    // StoryCopy3 and StoryCopy4.
    const std::string endTerm = std::string(prefix) + std::to_string(n + 1);
    ember::Localization& loc = ember::Localization::Main();
    BossLines lines;
    lines.start = loc.GetLines(startTerm);
    lines.end = loc.GetLines(endTerm);
    // A needed count of 0 turns the warning off for that set.
    if (lines.start.size() < startNeeded) WarnShort(startTerm, lines.start.size(), startNeeded);
    if (lines.end.size() < endNeeded) WarnShort(endTerm, lines.end.size(), endNeeded);
    return lines;
}

const std::string& BossLines::At(const std::vector<std::string>& lines, size_t index) {
    // Static, so the returned reference outlives the call.
    static const std::string kNone;
    return index < lines.size() ? lines[index] : kNone;
}

void ShowBossLine(GameManager& gm, std::string_view text) {
    if (gm.bossDialogue) gm.bossDialogue->SetText(std::string(text));
}

}  // namespace emberstep
