#pragma once
// Colour tags in texts: <color=#RRGGBB>...</color> and <color=#RRGGBBAA>...</color>,
// nestable. A tag that is malformed or has no partner is shown as it is written,
// so a typo in a translation stays visible instead of eating text.
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace ember {

struct TextRun {
    int begin = 0;  // byte offsets into the source text
    int end = 0;
    Color color;
    bool lineBreakAfter = false;  // a '\n' ends this run
};

// Splits `text` into runs of one colour on one line. `out` is cleared first and
// keeps its capacity. With `rich` false, tags are plain text.
void ParseRichText(std::string_view text, Color base, bool rich, std::vector<TextRun>& out);

// Parses "#RRGGBB" or "#RRGGBBAA"; false for anything else.
bool ParseHexColor(std::string_view hex, Color& out);

// The text without its valid tags (what the player reads).
void StripRichText(std::string_view text, std::vector<TextRun>& scratch, std::string& out);

}  // namespace ember
