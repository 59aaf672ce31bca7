// Feeds arbitrary text to the rich-text colour tag parser: it must never crash,
// and its runs must be ordered, non-overlapping slices of the input.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/ui/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    static std::vector<ember::TextRun> runs;
    runs.clear();
    ember::ParseRichText(text, ember::Color{1, 1, 1, 1}, true, runs);
    int previousEnd = 0;
    for (auto& r : runs) {
        if (r.begin < previousEnd || r.end < r.begin || size_t(r.end) > size) __builtin_trap();
        previousEnd = r.end;
    }
    ember::Color c;
    ember::ParseHexColor(text, c);
    return 0;
}
