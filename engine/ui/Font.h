#pragma once
// The UI's fonts: DejaVu Sans regular and bold by default, one SDL_ttf font per
// weight and pixel size, opened on first use and kept until Shutdown (at the
// latest when the process exits). The path can be overridden by EMBERSTEP_FONT /
// EMBERSTEP_FONT_BOLD or by SetPath.
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace ember {

class Fonts {
public:
    static constexpr const char* kDefaultRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kDefaultBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr int kMinPixelSize = 1;
    static constexpr int kMaxPixelSize = 512;

    // Starts SDL_ttf when needed; false (with one error in the log) when it cannot.
    static bool Init();
    // Null when the font cannot be opened (logged once per path).
    static TTF_Font* Get(int pixelSize, bool bold);
    // Replaces the font file of a weight; fonts already opened are closed.
    static void SetPath(const std::string& path, bool bold);
    static const std::string& Path(bool bold);
    static void CloseAll();
    // Closes every font and stops SDL_ttf if Init started it; a later Get starts again.
    static void Shutdown();
};

}  // namespace ember
