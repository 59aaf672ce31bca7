/*
 * Draws the interface as an overlay hook of the renderer. Draw collects geometry from the
 * EventSystem into list_, chooses a texture for each command, maps its uvs onto that texture and
 * sends the triangles to the sprite batch. Sprites from the first atlas page and text rasters
 * share the texture of page_ where possible, with separate textures as the fallback. The view
 * rectangle goes to the EventSystem both here and in PostLateUpdate.
 */
#include "engine/ui/UIOverlay.h"

#include <SDL2/SDL.h>

#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace ember {

// The renderer is looked up before the event system is requested, so a scene without one gets null
// and no event system from this call.
UIOverlay* UIOverlay::Install(Scene& scene) {
    if (auto* o = scene.GetSystem<UIOverlay>()) return o;
    Renderer* r = scene.GetSystem<Renderer>();
    if (!r) return nullptr;
    // A new event system installs the overlay itself: a second one would draw
    // every canvas twice.
    EventSystem::Get(scene);
    if (auto* o = scene.GetSystem<UIOverlay>()) return o;
    return scene.AddSystem<UIOverlay>(scene, *r);
}

UIOverlay::UIOverlay(Scene& scene, Renderer& renderer) : scene_(scene), renderer_(renderer) {
    vertices_.reserve(4096);
    indices_.reserve(8192);
    // The hook captures this, so the overlay must live for as long as the renderer can call it.
    renderer_.AddOverlay([this](RenderDevice& d, SpriteBatch& b, const IntRect& v) { Draw(d, b, v); },
                         kOverlayOrder);
}

// Draw commands refer to sprite names and rasters by pointer, so the list kept for lastFrame()
// must not outlast the scene's objects.
void UIOverlay::OnSceneCleared(Scene&) {
    list_.Clear();
}

// Gives a null handle for a page number outside the atlas.
TextureHandle UIOverlay::AtlasPage(RenderDevice& device, int page) {
    // The renderer keeps its page textures to itself, so the UI uploads its own
    // copy of the atlas (once, and again when the atlas changes).
    SpriteAtlas& atlas = renderer_.atlas();
    if (pagesRevision_ != atlas.revision()) {
        for (TextureHandle t : pages_) device.DestroyTexture(t);
        pages_.clear();
        const std::vector<Image>& pages = atlas.pages();
        for (size_t i = 0; i < pages.size(); ++i)
            pages_.push_back(device.CreateTexture(pages[i].width, pages[i].height, atlas.pageFilter(int(i)),
                                                  pages[i].pixels.data()));
        pagesRevision_ = atlas.revision();
    }
    return page >= 0 && page < int(pages_.size()) ? pages_[page] : TextureHandle{};
}

// Creates a texture on first use, rewrites it when the revision has moved on, and otherwise
// returns the one it has.
TextureHandle UploadRaster(RenderDevice& device, UIRaster& raster) {
    SDL_Surface* s = raster.surface;
    if (!s) return {};
    // Our rasters are RGBA32 with 4-byte pixels, so rows are exactly w * 4 bytes.
    const auto* pixels = static_cast<const uint8_t*>(s->pixels);
    if (!raster.texture) {
        TextureHandle t = device.CreateTexture(s->w, s->h, TextureFilter::Linear, pixels);
        if (!t) return {};
        // The pointer field carries the handle's id, not an address; release turns it back into a
        // handle. The callback also keeps the device pointer, so the device must outlive the
        // raster's texture.
        raster.texture = reinterpret_cast<void*>(uintptr_t(t.id));
        RenderDevice* dev = &device;
        raster.release = [dev](void* tex) { dev->DestroyTexture(TextureHandle{uint32_t(uintptr_t(tex))}); };
        raster.uploadedRevision = raster.revision;
    } else if (raster.uploadedRevision != raster.revision) {
        device.UpdateTexture(TextureHandle{uint32_t(uintptr_t(raster.texture))}, nullptr, pixels);
        raster.uploadedRevision = raster.revision;
    }
    return TextureHandle{uint32_t(uintptr_t(raster.texture))};
}

// The letterbox is computed from the view's size alone, then shifted by its position, so that
// pointer positions and drawing use the same window coordinates.
Rect UIOverlay::HandViewToEvents(const IntRect& gameView) {
    Rect view = Canvas::Letterbox(float(gameView.w), float(gameView.h));
    view.x += float(gameView.x);
    view.y += float(gameView.y);
    EventSystem::Get(scene_).SetViewRect(view);
    return view;
}

void UIOverlay::PostLateUpdate(Scene&) {
    HandViewToEvents(renderer_.gameView());
}

void UIOverlay::Draw(RenderDevice& device, SpriteBatch& batch, const IntRect& gameView) {
    EventSystem& es = EventSystem::Get(scene_);
    Rect view = HandViewToEvents(gameView);
    list_.Clear();
    es.Draw(list_);
    if (list_.commands().empty()) return;

    IntRect clip{int(std::lround(view.x)), int(std::lround(view.y)), int(std::lround(view.w)),
                 int(std::lround(view.h))};
    // Whatever was batched earlier must go out before the clip is set, or it would be cut to the
    // interface's view.
    batch.Flush();
    device.SetClipRect(&clip);

    // Copied one to one, so the list's indices also fit vertices_. Uvs are changed only in this
    // copy.
    vertices_.clear();
    for (const UIVertex& v : list_.vertices()) vertices_.push_back({v.pos, Color32::From(v.color), v.uv});
    const std::vector<int>& idx = list_.indices();
    SpriteAtlas& atlas = renderer_.atlas();
    // Must come before any Place call: the new frame number is what allows the page one fresh
    // packing per frame.
    page_.BeginFrame();
    const bool paged = page_.Sync(device, atlas);
    for (const UIDrawCommand& c : list_.commands()) {
        // An empty command has no first index to start the span from.
        if (c.indexCount <= 0) continue;
        TextureHandle tex{};
        BlendMode blend = BlendMode::Alpha;
        // Vertices of one command are contiguous: find the span to rebase indices.
        int lo = idx[c.firstIndex], hi = lo;
        // Indices 8, 9, 10, 8, 10, 11 give lo 8 and hi 11: four vertices are sent, with indices 0,
        // 1, 2, 0, 2, 3.
        for (int i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
            lo = std::min(lo, idx[i]);
            hi = std::max(hi, idx[i]);
        }
        // Where the command's own uvs (0..1) lie on its texture. Plain shapes stay
        // untextured: a texel read a pixel costs more than the calls sharing saves.
        Rect uvRect{0, 0, 1, 1};
        if (c.kind == UITextureKind::Sprite && c.sprite) {
            const Sprite* sp = atlas.Get(*c.sprite);
            blend = sp->blend;
            Vec2 uvMin = sp->uvMin, uvMax = sp->uvMax;
            // The shared texture is taller than the atlas page because of the text rows, so v must
            // shrink. With a page 1024 high and 1024 rows below it, v 0.8 becomes 0.4.
            if (paged && sp->page == 0) {
                tex = page_.texture();
                uvMin = page_.PageUv(uvMin);
                uvMax = page_.PageUv(uvMax);
            } else {
                tex = AtlasPage(device, sp->page);
            }
            uvRect = {uvMin.x, uvMin.y, uvMax.x - uvMin.x, uvMax.y - uvMin.y};
        } else if (c.kind == UITextureKind::Raster && c.raster) {
            // Place sets uvRect only when it succeeds. On failure it stays 0..1, which fits the
            // raster's own texture.
            if (paged && page_.Place(device, batch, *c.raster, uvRect)) {
                tex = page_.texture();
            } else {
                tex = UploadRaster(device, *c.raster);
                // Drawing with a null handle would show an untextured shape in place of the text.
                if (!tex) continue;
            }
        }
        if (!(uvRect == Rect{0, 0, 1, 1}))
            for (int i = lo; i <= hi; ++i) {
                // Read from the list, which still has the 0..1 values. In a rectangle starting at
                // 0.25 and 0.5 wide, u 0.5 becomes 0.5 and u 1 becomes 0.75.
                const Vec2 uv = list_.vertices()[size_t(i)].uv;
                vertices_[size_t(i)].uv = {uvRect.x + uvRect.w * uv.x, uvRect.y + uvRect.h * uv.y};
            }
        indices_.clear();
        for (int i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) indices_.push_back(idx[i] - lo);
        batch.AddTriangles(tex, blend, vertices_.data() + lo, hi - lo + 1, indices_.data(),
                           int(indices_.size()));
    }
    // The interface's triangles must be sent while the clip is still set; only then is it lifted
    // for later drawing.
    batch.Flush();
    device.SetClipRect(nullptr);
}

}  // namespace ember
