#pragma once
// RenderDevice on SDL_Renderer. Either draws into a Window (accelerated or the
// software renderer) or, made with Offscreen(), into a memory surface with the
// software renderer and no window at all. Under SDL_VIDEODRIVER=offscreen with the
// software renderer the output is byte-stable, which the screenshot tests rely on.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderDevice.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace ember {

class Window;

enum class RendererKind { Default, Software, Accelerated };

class SdlRenderDevice final : public RenderDevice {
public:
    // Check ok() afterwards; the window must outlive the device.
    SdlRenderDevice(Window& window, RendererKind kind = RendererKind::Default, bool vsync = false);
    // The most pixels an off-screen picture may have (a 4K frame, 33 MB): its size
    // comes from the command line, and every frame is drawn and read back at that
    // size. The bound also keeps the software renderer working: past about 3,200
    // rows the backdrop's quads reach tens of thousands of pixels, and SDL 2.26
    // crashes drawing them.
    static constexpr long long kMaxOffscreenPixels = 3840LL * 2160LL;

    // Software rendering into memory; needs no video driver. A size that is not
    // positive or is over kMaxOffscreenPixels gives a device that is not ok().
    static std::unique_ptr<SdlRenderDevice> Offscreen(int width, int height);
    ~SdlRenderDevice() override;

    bool ok() const { return renderer_ != nullptr; }
    const std::string& error() const { return error_; }
    // SDL's name of the renderer in use ("software", "opengl", ...).
    std::string rendererName() const;
    SDL_Renderer* native() const { return renderer_; }

    // Reads the drawable size again (BeginFrame does it too); the app calls it as
    // soon as it hears of a resize, so the frame's layout already fits the new size.
    void RefreshSize();
    // Not on SDL's software renderer: it copies axis-aligned quads as blits, and its
    // pictures are kept byte for byte by the screenshot tests.
    bool trimsSprites() const override { return trims_; }
    int width() const override { return w_; }
    int height() const override { return h_; }
    void BeginFrame() override;
    void Clear(Color32 color) override;
    void SetViewport(const IntRect* rect) override;
    void SetClipRect(const IntRect* rect) override;
    TextureHandle CreateTexture(int w, int h, TextureFilter filter, const uint8_t* rgba) override;
    void UpdateTexture(TextureHandle tex, const IntRect* region, const uint8_t* rgba) override;
    void DestroyTexture(TextureHandle tex) override;
    void DrawGeometry(TextureHandle tex, BlendMode blend, const Vertex* vertices, int vertexCount,
                      const int* indices, int indexCount) override;
    void FillRect(const IntRect& rect, Color32 color, BlendMode blend) override;
    void Present() override;
    bool ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) override;

private:
    SdlRenderDevice() = default;
    SDL_Texture* Find(TextureHandle tex) const;

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // Offscreen() target
    std::string error_;
    int w_ = 0, h_ = 0;
    bool trims_ = false;
    std::vector<SDL_Texture*> textures_;  // index = id - 1; null when destroyed
};

}  // namespace ember
