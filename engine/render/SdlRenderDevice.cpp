/*
 * Turns the engine's draw calls into SDL_Renderer calls, aimed at a window or at a memory surface.
 * Both ways of making a device end with either a live renderer_ or a null one and a reason in
 * error_, and the methods that use the renderer return early when it is null. Textures sit in
 * textures_ and go out as ids one above their index, which Find() maps back. BeginFrame resets the
 * counters and re-reads the size before a frame's draws, and Present shows them.
 */
#include "engine/render/SdlRenderDevice.h"

#include <SDL.h>

#include <cstddef>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Window.h"

namespace ember {

// DrawGeometry hands a Vertex array to SDL by casting the pointer, so the two layouts must agree
// byte for byte. A field that is moved or resized stops the build here instead of garbling the
// geometry.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex), "Vertex must match SDL_Vertex");
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color), "Vertex must match SDL_Vertex");
static_assert(offsetof(Vertex, uv) == offsetof(SDL_Vertex, tex_coord), "Vertex must match SDL_Vertex");

namespace {
// Alpha takes the default branch, and so would a mode added to the enum without a case of its own.
SDL_BlendMode ToSdl(BlendMode b) {
    switch (b) {
        case BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case BlendMode::None:
            return SDL_BLENDMODE_NONE;
        default:
            return SDL_BLENDMODE_BLEND;
    }
}
}  // namespace

SdlRenderDevice::SdlRenderDevice(Window& window, RendererKind kind, bool vsync) {
    if (!window.ok()) {
        error_ = "no window";
        return;
    }
    Uint32 flags = 0;
    // Default sets neither flag, which leaves the choice of driver to SDL.
    if (kind == RendererKind::Software) flags |= SDL_RENDERER_SOFTWARE;
    if (kind == RendererKind::Accelerated) flags |= SDL_RENDERER_ACCELERATED;
    if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    renderer_ = SDL_CreateRenderer(window.native(), -1, flags);
    // Only Default falls back to software; an explicit request for Accelerated fails instead, so
    // the caller learns of it. The retry also drops the vsync flag.
    if (!renderer_ && kind == RendererKind::Default)
        renderer_ = SDL_CreateRenderer(window.native(), -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error_ = SDL_GetError();
        Log::Warning("render device: " + error_);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Offscreen() never sets this, so its devices keep false, as the software renderer needs.
    trims_ = rendererName() != "software";
    RefreshSize();
}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::Offscreen(int width, int height) {
    std::unique_ptr<SdlRenderDevice> d(new SdlRenderDevice());
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (width <= 0 || height <= 0) {
        d->error_ = "off-screen size " + size + " is not a picture";
        return d;
    }
    // The cast widens before multiplying: 65536 x 65536 would overflow a 32-bit int. Exactly 3840
    // x 2160 still passes.
    if (static_cast<long long>(width) * height > kMaxOffscreenPixels) {
        d->error_ = "off-screen size " + size + " is over the limit of " +
                    std::to_string(kMaxOffscreenPixels) + " pixels";
        return d;
    }
    d->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!d->surface_) {
        d->error_ = SDL_GetError();
        return d;
    }
    d->renderer_ = SDL_CreateSoftwareRenderer(d->surface_);
    if (!d->renderer_) {
        d->error_ = SDL_GetError();
        return d;
    }
    SDL_SetRenderDrawBlendMode(d->renderer_, SDL_BLENDMODE_BLEND);
    d->RefreshSize();
    return d;
}

SdlRenderDevice::~SdlRenderDevice() {
    // The order matters: SDL_DestroyRenderer frees the renderer's textures itself, so they must go
    // first, and the software renderer draws into surface_, so that goes last.
    for (SDL_Texture* t : textures_)
        if (t) SDL_DestroyTexture(t);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

std::string SdlRenderDevice::rendererName() const {
    SDL_RendererInfo info;
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return "none";
    return info.name ? info.name : "unknown";
}

// If SDL can't tell the size, the last known one stays in w_ and h_.
void SdlRenderDevice::RefreshSize() {
    if (!renderer_) return;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0) {
        w_ = w;
        h_ = h;
    }
}

void SdlRenderDevice::BeginFrame() {
    drawCalls = trianglesDrawn = 0;
    RefreshSize();
}

// Lifts the clip rectangle for the clear and then puts it back, so a caller's clip outlives the
// call.
void SdlRenderDevice::Clear(Color32 c) {
    if (!renderer_) return;
    const SDL_Rect* clip = nullptr;
    SDL_Rect saved;
    bool hadClip = SDL_RenderIsClipEnabled(renderer_);
    if (hadClip) SDL_RenderGetClipRect(renderer_, &saved);
    SDL_RenderSetClipRect(renderer_, clip);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
    if (hadClip) SDL_RenderSetClipRect(renderer_, &saved);
}

void SdlRenderDevice::SetViewport(const IntRect* r) {
    if (!renderer_) return;
    if (!r) {
        SDL_RenderSetViewport(renderer_, nullptr);
        return;
    }
    SDL_Rect s{r->x, r->y, r->w, r->h};
    SDL_RenderSetViewport(renderer_, &s);
}

void SdlRenderDevice::SetClipRect(const IntRect* r) {
    if (!renderer_) return;
    if (!r) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect s{r->x, r->y, r->w, r->h};
    SDL_RenderSetClipRect(renderer_, &s);
}

// Expects tightly packed rows of w * 4 bytes. With null rgba the texture's content is undefined
// until UpdateTexture fills it. Failure gives an empty handle.
TextureHandle SdlRenderDevice::CreateTexture(int w, int h, TextureFilter filter, const uint8_t* rgba) {
    if (!renderer_ || w <= 0 || h <= 0) return {};
    // The scale hint is read when a texture is created.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, filter == TextureFilter::Linear ? "1" : "0");
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) {
        Log::Warning(std::string("texture: ") + SDL_GetError());
        return {};
    }
    SDL_SetTextureScaleMode(t, filter == TextureFilter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    if (rgba) SDL_UpdateTexture(t, nullptr, rgba, w * 4);
    // The first freed slot is used again: with slots {A, null, C} the new texture gets id 2. A
    // handle must therefore not be used after DestroyTexture, since its id may name a newer
    // texture.
    for (size_t i = 0; i < textures_.size(); ++i) {
        if (!textures_[i]) {
            textures_[i] = t;
            return {uint32_t(i + 1)};
        }
    }
    textures_.push_back(t);
    return {uint32_t(textures_.size())};
}

SDL_Texture* SdlRenderDevice::Find(TextureHandle tex) const {
    if (!tex || tex.id > textures_.size()) return nullptr;
    return textures_[tex.id - 1];
}

// Rows are packed at the region's width, not the texture's: a region 16 wide has a pitch of 64
// bytes.
void SdlRenderDevice::UpdateTexture(TextureHandle tex, const IntRect* region, const uint8_t* rgba) {
    SDL_Texture* t = Find(tex);
    if (!t || !rgba) return;
    if (region) {
        SDL_Rect r{region->x, region->y, region->w, region->h};
        SDL_UpdateTexture(t, &r, rgba, region->w * 4);
    } else {
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        SDL_UpdateTexture(t, nullptr, rgba, w * 4);
    }
}

void SdlRenderDevice::DestroyTexture(TextureHandle tex) {
    SDL_Texture* t = Find(tex);
    if (!t) return;
    SDL_DestroyTexture(t);
    // The slot is emptied, not erased, because erasing would shift the ids of later textures.
    textures_[tex.id - 1] = nullptr;
}

void SdlRenderDevice::DrawGeometry(TextureHandle tex, BlendMode blend, const Vertex* vertices,
                                   int vertexCount, const int* indices, int indexCount) {
    if (!renderer_ || vertexCount <= 0) return;
    SDL_Texture* t = Find(tex);
    // SDL takes the blend mode from the texture when there is one and from the renderer otherwise,
    // so it has to be set in the matching place before every draw.
    if (t)
        SDL_SetTextureBlendMode(t, ToSdl(blend));
    else
        SDL_SetRenderDrawBlendMode(renderer_, ToSdl(blend));
    SDL_RenderGeometry(renderer_, t, reinterpret_cast<const SDL_Vertex*>(vertices), vertexCount,
                       indexCount > 0 ? indices : nullptr, indexCount > 0 ? indexCount : 0);
    ++drawCalls;
    // Without indices each three vertices in turn form a triangle: 6 vertices count as 2, as do 6
    // indices over 4 vertices.
    trianglesDrawn += (indexCount > 0 ? indexCount : vertexCount) / 3;
}

void SdlRenderDevice::FillRect(const IntRect& rect, Color32 c, BlendMode blend) {
    if (!renderer_) return;
    SDL_SetRenderDrawBlendMode(renderer_, ToSdl(blend));
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_Rect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRect(renderer_, &r);
    ++drawCalls;
}

void SdlRenderDevice::Present() {
    if (renderer_) SDL_RenderPresent(renderer_);
}

// Sets w and h and resizes the buffer before reading, so they change even when the read fails. The
// viewport and clip are left reset afterwards, not restored.
bool SdlRenderDevice::ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) {
    if (!renderer_) return false;
    RefreshSize();
    w = w_;
    h = h_;
    rgba.resize(size_t(w) * size_t(h) * 4);
    SDL_Rect* all = nullptr;
    // Read through the whole output whatever viewport the last drawer left.
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (SDL_RenderReadPixels(renderer_, all, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) != 0) {
        Log::Warning(std::string("read pixels: ") + SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace ember
