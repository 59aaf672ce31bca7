#include "engine/services/ContentJson.h"

#include <nlohmann/json.hpp>

namespace ember {

int ContentJson::NestingDepth(std::string_view text, int stopAbove) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character never ends the string
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > stopAbove) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

bool ContentJson::Parse(std::string_view text, nlohmann::json& out, std::string& error) {
    // The parser itself copes with any depth, but copying, printing or comparing such
    // a value recurses once per level: refuse it before it exists.
    if (NestingDepth(text) > kMaxDepth) {
        error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    out = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (out.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    return true;
}

std::string ContentJson::Excerpt(std::string_view text) {
    if (text.size() <= kExcerptLength) return std::string(text);
    std::size_t cut = kExcerptLength;
    // Never split a UTF-8 sequence: back up to the start of the character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "...";
}

namespace {

// Prints `value` until `out` is longer than `limit`. Each level adds a bracket before it
// goes deeper, so the recursion never runs deeper than the excerpt is long.
void WriteShort(const nlohmann::json& value, std::string& out, std::size_t limit) {
    if (out.size() > limit) return;
    if (value.is_array() || value.is_object()) {
        const bool object = value.is_object();
        out += object ? '{' : '[';
        bool first = true;
        for (auto it = value.begin(); it != value.end() && out.size() <= limit; ++it) {
            if (!first) out += ", ";
            first = false;
            if (object) out += "\"" + ContentJson::Excerpt(std::string_view(it.key())) + "\": ";
            WriteShort(it.value(), out, limit);
        }
        out += object ? '}' : ']';
    } else if (value.is_string()) {
        out += "\"" + ContentJson::Excerpt(value.get_ref<const std::string&>()) + "\"";
    } else {
        out += value.dump();
    }
}

}  // namespace

std::string ContentJson::Describe(const nlohmann::json& value) {
    std::string text;
    WriteShort(value, text, kExcerptLength);
    return std::string(value.type_name()) + " " + Excerpt(std::string_view(text));
}

}  // namespace ember
