/*
 * Points the content variable at an installed data folder, found by joining a fixed relative path
 * to the running binary's folder and kept only if it is an existing directory; a variable that
 * already has a value wins.
 */
#include "app/ContentLocator.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <SDL.h>

#include "engine/services/ContentPath.h"

namespace emberstep_app {

namespace fs = std::filesystem;

std::string_view ContentLocator::FromBinary() {
#ifdef EMBERSTEP_CONTENT_FROM_BINARY
    return EMBERSTEP_CONTENT_FROM_BINARY;
#else
    return "../share/emberstep/content";
#endif
}

std::string ContentLocator::Installed(std::string_view binaryFolder) {
    if (binaryFolder.empty()) return {};
    // With the default path, /opt/game/bin/ gives /opt/game/share/emberstep/content.
    const fs::path folder = (fs::path(binaryFolder) / fs::path(FromBinary())).lexically_normal();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return {};
    return folder.string();
}

void ContentLocator::UseInstalled() {
    // A variable set to an empty string counts as unset.
    if (const char* named = std::getenv(ember::kContentVariable); named && *named) return;
    // SDL reads the binary's own path (through /proc on Linux), without being started.
    char* base = SDL_GetBasePath();
    if (!base) return;
    const std::string folder = Installed(base);
    SDL_free(base);
    if (!folder.empty()) ::setenv(ember::kContentVariable, folder.c_str(), 1);
}

}  // namespace emberstep_app
