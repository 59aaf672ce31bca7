#pragma once
// Reading the game's JSON content safely: documents nested deeper than any
// content file needs are refused before they are built, and warnings quote a
// value by its kind and a short excerpt, never the whole of it.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace ember {

class ContentJson {
public:
    // The deepest content file (an animator key inside a track inside a state)
    // nests seven levels; anything far beyond that is not ours.
    static constexpr int kMaxDepth = 64;
    static constexpr std::size_t kExcerptLength = 40;

    // Parses `text`; false with `error` set when it is not JSON or nests deeper than kMaxDepth.
    static bool Parse(std::string_view text, nlohmann::json& out, std::string& error);
    // How deeply arrays and objects nest in `text` (0 for a bare number or string).
    // Counting stops once it passes `stopAbove`, so a hostile file costs no more than its length.
    static int NestingDepth(std::string_view text, int stopAbove = kMaxDepth);

    // "array [[[1, 2...": the value's kind, then at most kExcerptLength characters of it.
    static std::string Describe(const nlohmann::json& value);
    // At most kExcerptLength characters of a text, cut on a character boundary.
    static std::string Excerpt(std::string_view text);
};

}  // namespace ember
