#pragma once
// How error messages quote what the user or a file gave: a short excerpt in single
// quotes, with anything that is not printable ASCII shown as \xNN, so a message
// never carries raw binary bytes or pages of bad input.
#include <cstddef>
#include <string>
#include <string_view>

namespace ember {

inline constexpr std::size_t kQuotedExcerptBytes = 40;

// 'text', cut to kQuotedExcerptBytes bytes with "..." after the cut.
std::string Quoted(std::string_view text);

}  // namespace ember
