#include "engine/ui/Font.h"

#include <SDL2/SDL_ttf.h>

#include <sys/stat.h>
#include <algorithm>
#include <cstdlib>
#include <map>

#include "engine/core/Log.h"

namespace ember {

namespace {
struct FontState {
    bool initTried = false;
    bool ready = false;
    bool startedTtf = false;
    bool pathsRead = false;
    std::string paths[2];
    std::map<int, TTF_Font*> open[2];

    void CloseFonts() {
        for (auto& m : open) {
            for (auto& [size, f] : m) TTF_CloseFont(f);
            m.clear();
        }
    }
    void Stop() {
        CloseFonts();
        // SDL_ttf frees its FreeType library here; the fonts must be closed first.
        if (startedTtf) TTF_Quit();
        startedTtf = initTried = ready = false;
    }
    // Whatever did not shut down explicitly (tests, tools) still closes its fonts
    // at exit, so a leak-checked run reports only real leaks.
    ~FontState() { Stop(); }
};

FontState& State() {
    static FontState s;
    return s;
}

// A path from the environment is only used if it names a regular file we can
// read; otherwise the default stays and the reason is logged.
std::string PathFromEnv(const char* var, const char* fallback) {
    const char* v = std::getenv(var);
    if (!v || !*v) return fallback;
    struct stat st {};
    if (::stat(v, &st) != 0 || !S_ISREG(st.st_mode)) {
        Log::Warning(std::string(var) + " does not name a readable font file; using " + fallback);
        return fallback;
    }
    return v;
}

void ReadPaths() {
    FontState& s = State();
    if (s.pathsRead) return;
    s.pathsRead = true;
    s.paths[0] = PathFromEnv("EMBERSTEP_FONT", Fonts::kDefaultRegular);
    s.paths[1] = PathFromEnv("EMBERSTEP_FONT_BOLD", Fonts::kDefaultBold);
}
}  // namespace

bool Fonts::Init() {
    FontState& s = State();
    if (s.initTried) return s.ready;
    s.initTried = true;
    ReadPaths();
    if (TTF_WasInit() > 0) {
        s.ready = true;
    } else {
        s.ready = s.startedTtf = TTF_Init() == 0;
    }
    if (!s.ready) Log::Error(std::string("SDL_ttf could not start: ") + TTF_GetError());
    return s.ready;
}

TTF_Font* Fonts::Get(int pixelSize, bool bold) {
    if (!Init()) return nullptr;
    FontState& s = State();
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    auto& m = s.open[bold ? 1 : 0];
    auto it = m.find(pixelSize);
    if (it != m.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(s.paths[bold ? 1 : 0].c_str(), pixelSize);
    if (!f) {
        Log::WarningOnce("font:" + s.paths[bold ? 1 : 0],
                         "cannot open font " + s.paths[bold ? 1 : 0] + ": " + TTF_GetError());
        if (bold) return Get(pixelSize, false);
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    m[pixelSize] = f;
    return f;
}

void Fonts::SetPath(const std::string& path, bool bold) {
    ReadPaths();
    FontState& s = State();
    for (auto& [size, f] : s.open[bold ? 1 : 0]) TTF_CloseFont(f);
    s.open[bold ? 1 : 0].clear();
    s.paths[bold ? 1 : 0] = path;
}

const std::string& Fonts::Path(bool bold) {
    ReadPaths();
    return State().paths[bold ? 1 : 0];
}

void Fonts::CloseAll() {
    State().CloseFonts();
}

void Fonts::Shutdown() {
    State().Stop();
}

}  // namespace ember
