#pragma once
// A 1280 x 720 screen that keeps nothing: the base of the tests' recording devices,
// which override only what they watch. It is not headless, so the renderer draws
// for it as for a window.
#include <cstdint>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace ember::testing {

class ScreenTestDevice : public RenderDevice {
public:
    int width() const override { return 1280; }
    int height() const override { return 720; }
    void Clear(Color32) override {}
    void SetViewport(const IntRect*) override {}
    void SetClipRect(const IntRect*) override {}
    TextureHandle CreateTexture(int, int, TextureFilter, const uint8_t*) override { return {++texturesMade}; }
    void UpdateTexture(TextureHandle, const IntRect*, const uint8_t*) override {}
    void DestroyTexture(TextureHandle) override {}
    void DrawGeometry(TextureHandle, BlendMode, const Vertex*, int, const int*, int) override {}
    void FillRect(const IntRect&, Color32, BlendMode) override {}
    void Present() override {}
    bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }

protected:
    uint32_t texturesMade = 0;
};

}  // namespace ember::testing
