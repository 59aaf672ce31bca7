#pragma once
// Where the game's data files are: $EMBERSTEP_CONTENT when set, else the
// content/ folder of the source tree the binary was built from.
#include <string>

namespace ember {

inline constexpr const char* kContentVariable = "EMBERSTEP_CONTENT";

std::string ContentDirectory();

}  // namespace ember
