#pragma once
// Where an installed game keeps its data: a folder at a fixed place beside its
// binary (share/emberstep/content under the prefix of bin/emberstep). Every reader
// of content asks $EMBERSTEP_CONTENT first and falls back on the source tree the
// binary was built from; an installed game points the variable at its own folder
// before anything reads, so it runs with no source tree at all.
#include <string>
#include <string_view>

namespace emberstep_app {

class ContentLocator {
public:
    // The path of the installed content relative to the binary's folder.
    static std::string_view FromBinary();
    // The installed content folder of a binary in `binaryFolder`; empty when that
    // binary is not installed beside one (a build tree's binary).
    static std::string Installed(std::string_view binaryFolder);
    // Unless $EMBERSTEP_CONTENT already names a folder, points it at the installed
    // content beside this program when there is one. Call before any thread starts.
    static void UseInstalled();
};

}  // namespace emberstep_app
