/*
 * Splits marked-up text into coloured runs in two passes. The first pass records tags in text
 * order and pairs them through a stack; the second walks the bytes, skips paired tags, and cuts a
 * run at each of them and at each line break. Runs hold byte offsets rather than copies, so they
 * are only meaningful together with the text they were parsed from. Stripping reuses the same
 * parse and joins what the runs cover.
 */
#include "engine/ui/RichText.h"

#include <string>

namespace ember {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";

struct Tag {
    int begin, end;  // bytes of the whole tag
    bool open;
    Color color;
    bool matched = false;
};

// Tags are found into a fixed buffer: texts with more tags than this show the
// rest as plain text rather than allocate in a frame.
constexpr int kMaxTags = 64;
}  // namespace

bool ParseHexColor(std::string_view hex, Color& out) {
    // Seven characters are '#' and three digit pairs, nine add a pair for alpha; without it alpha
    // stays 255. "#FF8000" becomes 255, 128, 0, 255.
    if (hex.size() != 7 && hex.size() != 9) return false;
    if (hex[0] != '#') return false;
    int v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        int hi = HexDigit(hex[1 + i]), lo = HexDigit(hex[2 + i]);
        if (hi < 0 || lo < 0) return false;
        v[i / 2] = hi * 16 + lo;
    }
    out = Color::FromBytes(v[0], v[1], v[2], v[3]);
    return true;
}

void ParseRichText(std::string_view text, Color base, bool rich, std::vector<TextRun>& out) {
    out.clear();
    Tag tags[kMaxTags];
    int tagCount = 0;
    if (rich) {
        int stack[kMaxTags];
        int depth = 0;
        size_t pos = 0;
        while (tagCount < kMaxTags && (pos = text.find('<', pos)) != std::string_view::npos) {
            std::string_view rest = text.substr(pos);
            if (rest.substr(0, kClose.size()) == kClose) {
                Tag t{int(pos), int(pos + kClose.size()), false, {}};
                // A closing tag pairs with the nearest open one. With nothing open it stays
                // unmatched and is shown as text, as is an opening tag whose partner is never
                // recorded.
                if (depth > 0) {
                    t.matched = true;
                    tags[stack[--depth]].matched = true;
                }
                tags[tagCount++] = t;
                pos += kClose.size();
                continue;
            }
            if (rest.substr(0, kOpen.size()) == kOpen) {
                size_t close = rest.find('>');
                Color c;
                if (close != std::string_view::npos &&
                    ParseHexColor(rest.substr(kOpen.size(), close - kOpen.size()), c)) {
                    tags[tagCount] = Tag{int(pos), int(pos + close + 1), true, c};
                    // Each push also uses up a tag slot, so the stack cannot outgrow its array
                    // while tagCount is below kMaxTags.
                    stack[depth++] = tagCount++;
                    pos += close + 1;
                    continue;
                }
            }
            // Moving on by one byte lets a '<' inside a malformed tag still start a valid one.
            ++pos;
        }
    }

    Color colors[kMaxTags + 1];
    int colorDepth = 0;
    colors[0] = base;
    int runStart = 0;
    auto emit = [&](int end, bool lineBreak) {
        // Empty runs are dropped unless they end a line, so blank lines survive. For
        // "a<color=#FF0000>b</color>" the runs are 0 to 1 in the base colour and 16 to 17 in red.
        if (end > runStart || lineBreak) out.push_back({runStart, end, colors[colorDepth], lineBreak});
    };
    // Walk the text, cutting runs at line breaks and valid tags.
    int ti = 0;
    const int n = int(text.size());
    // The index moves only in the body: an unmatched tag advances ti but not i, so the next pass
    // takes its '<' as an ordinary character.
    for (int i = 0; i < n;) {
        if (ti < tagCount && tags[ti].begin == i) {
            const Tag& t = tags[ti++];
            if (t.matched) {
                emit(i, false);
                if (t.open) {
                    colors[++colorDepth] = t.color;
                } else if (colorDepth > 0) {
                    --colorDepth;
                }
                i = t.end;
                runStart = i;
            }
            // An unmatched tag stays in the current run as text.
            continue;
        }
        if (text[i] == '\n') {
            emit(i, true);
            runStart = i + 1;
        }
        ++i;
    }
    emit(n, false);
}

void StripRichText(std::string_view text, std::vector<TextRun>& scratch, std::string& out) {
    ParseRichText(text, Color{}, true, scratch);
    out.clear();
    for (const TextRun& r : scratch) {
        out.append(text.substr(r.begin, r.end - r.begin));
        if (r.lineBreakAfter) out.push_back('\n');
    }
}

}  // namespace ember
