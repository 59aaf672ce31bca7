#pragma once
// What the renderer needs from a graphics backend. Positions are output pixels with
// the origin at the top-left. SdlRenderDevice draws through SDL_Renderer;
// NullRenderDevice draws nothing and needs no video at all, so headless runs keep
// the same code path.
#include <cstdint>
#include <vector>

#include "engine/render/RenderTypes.h"

namespace ember {

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // Size of the drawable output in pixels (may change between frames on resize).
    virtual int width() const = 0;
    virtual int height() const = 0;
    // True when nothing is really drawn (no pixels to read back).
    virtual bool headless() const { return false; }
    // True when drawing a sprite as its outline (fewer pixels than its rectangle)
    // pays: the device fills every pixel of what it is given, as a graphics card does.
    virtual bool trimsSprites() const { return true; }

    // Called once at the start of each drawn frame; refreshes the output size.
    virtual void BeginFrame() {}
    // Fills the whole output (ignores the clip rectangle).
    virtual void Clear(Color32 color) = 0;
    // Moves the drawing origin and clips to `rect`; nullptr restores the whole output.
    virtual void SetViewport(const IntRect* rect) = 0;
    // Clips drawing to `rect` (in current viewport coordinates); nullptr disables clipping.
    virtual void SetClipRect(const IntRect* rect) = 0;

    // RGBA8 textures, rows top to bottom, no padding. `rgba` may be null (uninitialised).
    virtual TextureHandle CreateTexture(int w, int h, TextureFilter filter, const uint8_t* rgba) = 0;
    // Replaces `region` (the whole texture when null); `rgba` holds region.w * region.h pixels.
    virtual void UpdateTexture(TextureHandle tex, const IntRect* region, const uint8_t* rgba) = 0;
    virtual void DestroyTexture(TextureHandle tex) = 0;

    // Triangles: `indices` (3 per triangle) into `vertices`; with no indices, consecutive
    // vertex triples. A null texture draws solid vertex colours.
    virtual void DrawGeometry(TextureHandle tex, BlendMode blend, const Vertex* vertices, int vertexCount,
                              const int* indices, int indexCount) = 0;
    virtual void FillRect(const IntRect& rect, Color32 color, BlendMode blend = BlendMode::Alpha) = 0;

    virtual void Present() = 0;
    // Reads the back buffer (before Present) as RGBA8; false when there is nothing to read.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) = 0;

    // Counters of the current frame, reset by BeginFrame.
    int drawCalls = 0;
    int trianglesDrawn = 0;
};

}  // namespace ember
