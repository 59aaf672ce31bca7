#pragma once
// The procedural sprite atlas: every sprite of the game is painted by code at start-up
// into one or a few RGBA pages. Painting needs no SDL, so tests check the pixels
// headless. Sprites are mostly white and grey so that the tint colours them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Sprite.h"

namespace ember {

// Paints a sprite into `img` (already cleared to transparent, exactly w x h).
using SpritePainter = std::function<void(Image& img)>;

struct SpriteDef {
    std::string name;
    int width = 64, height = 64;  // pixels
    float pixelsPerUnit = 64.0f;
    Vec2 pivot{0.5f, 0.5f};
    BlendMode blend = BlendMode::Alpha;
    SpritePainter paint;
    // Nearest for art painted at about the size it is shown: a software rasteriser
    // samples one texel a pixel instead of four. Such sprites get pages of their own.
    TextureFilter filter = TextureFilter::Linear;
};

class SpriteAtlas {
public:
    static constexpr int kPageSize = 1024;
    // The name returned for unknown sprites; drawn as a magenta checker so it stands out.
    static constexpr std::string_view kFallbackName = "missing";
    // Name of a small fully white region used for solid shapes and trails.
    static constexpr std::string_view kWhiteName = "white";

    // The built-in set of sprites.
    static std::vector<SpriteDef> BuiltinDefs();

    explicit SpriteAtlas(std::vector<SpriteDef> defs = BuiltinDefs());

    // The process-wide atlas of built-in sprites, painted on first use.
    static SpriteAtlas& Default();

    // Looks a sprite up by name; unknown names give the fallback and one warning per name.
    const Sprite* Get(std::string_view name) const;
    const Sprite* Find(std::string_view name) const;  // nullptr when unknown, no warning
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    const Sprite& white() const { return *white_; }
    std::vector<std::string> Names() const;

    const std::vector<Image>& pages() const { return pages_; }
    // How a device samples page `page` (every sprite on a page shares it).
    TextureFilter pageFilter(int page) const {
        return page >= 0 && size_t(page) < pageFilters_.size() ? pageFilters_[size_t(page)]
                                                               : TextureFilter::Linear;
    }
    // Bumped when pages change, so devices know to upload again.
    int revision() const { return revision_; }

    // Adds sprites painted after start-up (repacks into new space); names must be new.
    void Add(std::vector<SpriteDef> defs);

private:
    void Pack(std::vector<SpriteDef>& defs);
    std::vector<Image> pages_;
    std::vector<TextureFilter> pageFilters_;
    std::vector<std::unique_ptr<Sprite>> sprites_;
    // Transparent lookup: finding by string_view allocates nothing.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Sprite*, NameHash, std::equal_to<>> byName_;
    const Sprite* fallback_ = nullptr;
    const Sprite* white_ = nullptr;
    // Shelf packer state of the last page of each filter (indexed by TextureFilter).
    struct Shelf {
        int page = -1;
        int x = 0, y = 0, h = 0;
    };
    Shelf shelves_[2];
    int revision_ = 0;
};

// The built-in "glow_core" is the inner part of "glow_large": drawn at this share
// of a lamp glow's size it shows the same light.
constexpr float kGlowCoreShare = 0.8f;

// Shorthand for SpriteAtlas::Default().Get(name).
const Sprite* GetSprite(std::string_view name);

}  // namespace ember
