#include "engine/ui/UIPage.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteBatch.h"
#include "engine/ui/UIDrawList.h"

namespace ember {

namespace {
// Shared by every page, so no two packings anywhere have the same number.
uint32_t NextGeneration() {
    static uint32_t last = 0;
    return ++last;
}
}  // namespace

bool UIPage::Sync(RenderDevice& device, const SpriteAtlas& atlas) {
    if (device_ == &device && atlasRevision_ == atlas.revision()) return bool(texture_);
    if (texture_ && device_ == &device) device.DestroyTexture(texture_);
    texture_ = {};
    device_ = &device;
    atlasRevision_ = atlas.revision();
    const std::vector<Image>& pages = atlas.pages();
    if (pages.empty()) return false;
    const Image& page = pages.front();
    width_ = page.width;
    firstRow_ = page.height;
    height_ = page.height + kTextRows;
    std::vector<uint8_t> pixels(size_t(width_) * size_t(height_) * 4, 0);
    std::copy(page.pixels.begin(), page.pixels.end(), pixels.begin());
    texture_ = device.CreateTexture(width_, height_, atlas.pageFilter(0), pixels.data());
    pageShare_ = float(firstRow_) / float(height_);
    StartPacking();
    return bool(texture_);
}

void UIPage::StartPacking() {
    generation_ = NextGeneration();
    packedFrame_ = frame_;
    shelfX_ = shelfY_ = kPadding;
    shelfH_ = 0;
}

bool UIPage::Allocate(int w, int h, IntRect& slot) {
    if (shelfX_ + w + kPadding > width_) {
        shelfX_ = kPadding;
        shelfY_ += shelfH_ + kPadding;
        shelfH_ = 0;
    }
    if (shelfX_ + w + kPadding > width_ || shelfY_ + h + kPadding > kTextRows) return false;
    slot = {shelfX_, firstRow_ + shelfY_, w, h};
    shelfX_ += w + kPadding;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

bool UIPage::Place(RenderDevice& device, SpriteBatch& batch, UIRaster& raster, Rect& uv) {
    SDL_Surface* s = raster.surface;
    if (!texture_ || &device != device_ || !s) return false;
    const int w = s->w, h = s->h;
    if (w + 2 * kPadding > width_ || h + 2 * kPadding > kTextRows) return false;
    const bool placed =
        raster.pageGeneration == generation_ && w <= raster.pageSlot.w && h <= raster.pageSlot.h;
    if (!placed) {
        IntRect slot;
        if (!Allocate(w, h, slot)) {
            // A raster already shown from a texture of its own stays there rather
            // than have every other raster placed and uploaded again; and a frame
            // with more text than the rows hold starts over at most once.
            const bool ownIsCurrent = raster.texture && raster.uploadedRevision == raster.revision;
            if (ownIsCurrent || packedFrame_ == frame_) return false;
            // Quads still in the batch may show rasters about to be overwritten.
            batch.Flush();
            StartPacking();
            if (!Allocate(w, h, slot)) return false;
        }
        raster.pageSlot = slot;
        raster.pageGeneration = generation_;
        raster.pageRevision = 0;
    }
    const IntRect& slot = raster.pageSlot;
    if (raster.pageRevision != raster.revision || !placed) {
        // The whole slot, so a smaller text leaves nothing of a larger one behind.
        scratch_.assign(size_t(slot.w) * size_t(slot.h) * 4, 0);
        const auto* src = static_cast<const uint8_t*>(s->pixels);
        for (int y = 0; y < h; ++y)
            std::memcpy(scratch_.data() + size_t(y) * size_t(slot.w) * 4, src + size_t(y) * size_t(s->pitch),
                        size_t(w) * 4);
        device.UpdateTexture(texture_, &slot, scratch_.data());
        raster.pageRevision = raster.revision;
        // Its pixels are on the device now; a texture of its own would be stale.
        raster.ReleaseTexture();
        raster.uploadedRevision = raster.revision;
    }
    uv = {float(slot.x) / float(width_), float(slot.y) / float(height_), float(w) / float(width_),
          float(h) / float(height_)};
    return true;
}

}  // namespace ember
