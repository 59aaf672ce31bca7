#pragma once
// A boss's spoken lines: the start and end lines read from the language table
// when the boss wakes, and the one place that shows a line by its index.
#include <string>
#include <string_view>
#include <vector>

namespace emberstep {

class GameManager;

struct BossLines {
    std::vector<std::string> start;
    std::vector<std::string> end;

    // The start lines are the term `prefix` + n, the end lines `prefix` + (n + 1),
    // with n = 3 in hard mode and 1 otherwise. A table with fewer lines than the
    // boss reads logs one warning naming the term; the missing lines show empty.
    static BossLines Load(std::string_view prefix, bool hardMode, size_t startNeeded, size_t endNeeded);

    // The line at `index`, or an empty one past the end.
    static const std::string& At(const std::vector<std::string>& lines, size_t index);
};

// Puts a line into the boss dialogue box (nothing when there is none).
void ShowBossLine(GameManager& gm, std::string_view text);

}  // namespace emberstep
