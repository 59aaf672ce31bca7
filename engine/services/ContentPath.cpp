/*
 * Picks the data folder: a non-empty environment variable wins, then the compiled-in path, then
 * "content".
 */
#include "engine/services/ContentPath.h"

#include <cstdlib>

namespace ember {

std::string ContentDirectory() {
    if (const char* env = std::getenv(kContentVariable); env && *env) return env;
#ifdef EMBERSTEP_CONTENT_DIR
    return EMBERSTEP_CONTENT_DIR;
#else
    return "content";
#endif
}

}  // namespace ember
