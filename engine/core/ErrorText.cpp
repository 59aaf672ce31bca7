/*
 * Escapes text byte by byte, so a multi-byte UTF-8 character comes out as several hex codes; the
 * limit counts input bytes, not the longer escaped output.
 */
#include "engine/core/ErrorText.h"

#include <cstdio>

namespace ember {

std::string Quoted(std::string_view text) {
    std::string out = "'";
    const std::size_t n = text.size() < kQuotedExcerptBytes ? text.size() : kQuotedExcerptBytes;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else {
            // Holds a backslash, x, two digits and the terminating zero.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", unsigned(c));
            out += hex;
        }
    }
    if (n < text.size()) out += "...";
    out += "'";
    return out;
}

}  // namespace ember
