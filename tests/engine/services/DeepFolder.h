#pragma once
// A folder whose path is so long that nothing with a longer name fits inside it,
// while short names still do: the way to make creating a folder fail even for
// root, who is not stopped by permissions.
#include <climits>
#include <filesystem>
#include <string>

namespace ember::testing {

// Makes `base/ddd.../ddd...` with a path of exactly `length` characters.
inline std::string MakeDeepFolder(const std::string& base, std::size_t length) {
    std::string path = base;
    while (path.size() < length) {
        const std::size_t left = length - path.size() - 1;  // one for the slash
        path += "/" + std::string(std::min<std::size_t>(left, 200), 'd');
    }
    std::filesystem::create_directories(path);
    return path;
}

// Room in the deepest folder for names of up to `room` characters, not one more.
inline std::string MakeDeepFolderWithRoom(const std::string& base, std::size_t room) {
    return MakeDeepFolder(base, PATH_MAX - 1 - 1 - room);
}

}  // namespace ember::testing
