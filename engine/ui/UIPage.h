#pragma once
// The interface's texture: a copy of the sprite atlas's first page with rows
// under it where text rasters are packed. Icons and labels then share one texture
// instead of one each, so neighbours on a screen go to the device in one call.
//
// Rasters are packed on shelves as they are first drawn and keep their place
// while their size fits it; when the rows run out, the packing starts over and
// every raster is placed again as it is next drawn.
#include <cstdint>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace ember {

class RenderDevice;
class SpriteAtlas;
class SpriteBatch;
struct UIRaster;

class UIPage {
public:
    // Rows of text under the atlas page: a 4K screen's labels fit several times over.
    static constexpr int kTextRows = 1024;
    // A transparent gutter around each raster, so filtering never reads a neighbour.
    static constexpr int kPadding = 2;

    // Makes the texture again when the atlas changed (or the device is new); the
    // text rows start empty. False when there is no texture to draw with.
    bool Sync(RenderDevice& device, const SpriteAtlas& atlas);
    TextureHandle texture() const { return texture_; }

    // Where a uv of the atlas's first page lies on this texture.
    Vec2 PageUv(Vec2 uv) const { return {uv.x, uv.y * pageShare_}; }

    // Puts the raster's pixels on the text rows (uploaded once per revision) and
    // gives the uv rectangle they cover. False when it has no place (too large, or
    // the rows are full and it is already on a texture of its own, or full of this
    // frame's own texts): draw it on a texture of its own.
    // `batch` is flushed before a new packing overwrites what it may still hold.
    bool Place(RenderDevice& device, SpriteBatch& batch, UIRaster& raster, Rect& uv);
    // Starts a frame: packing may start over once in a frame, never twice.
    void BeginFrame() { ++frame_; }

    // A packing's number: unique across pages, so a raster placed by one never
    // believes it has a place on another.
    uint32_t generation() const { return generation_; }

private:
    void StartPacking();
    bool Allocate(int w, int h, IntRect& slot);

    RenderDevice* device_ = nullptr;
    TextureHandle texture_{};
    int atlasRevision_ = -1;
    int width_ = 0, height_ = 0, firstRow_ = 0;
    float pageShare_ = 1;
    uint32_t generation_ = 0;
    uint64_t frame_ = 0, packedFrame_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    std::vector<uint8_t> scratch_;
};

}  // namespace ember
