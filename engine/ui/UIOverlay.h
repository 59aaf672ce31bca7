#pragma once
// Draws the scene's canvases through the renderer: an overlay hook that, after
// the world, hands the letterboxed 16:9 view to the EventSystem (so hit tests
// match what is seen), collects the UI geometry and submits it. Text rasters
// are uploaded once per change, onto one page with the atlas's first (see UIPage);
// atlas sprites use the renderer's atlas.
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIPage.h"

namespace ember {

class Renderer;
class RenderDevice;
class SpriteBatch;
class EventSystem;

// Uploads a raster to the device when its pixels changed; the texture is kept in
// the raster and freed with it. A null handle when there is nothing to draw.
TextureHandle UploadRaster(RenderDevice& device, UIRaster& raster);

class UIOverlay : public SceneSystem {
public:
    static constexpr int kOverlayOrder = 100;

    // Adds the overlay to the scene's renderer once; null when there is no renderer.
    static UIOverlay* Install(Scene& scene);

    UIOverlay(Scene& scene, Renderer& renderer);
    const UIDrawList& lastFrame() const { return list_; }

    void OnSceneCleared(Scene&) override;
    // Hit tests must match the view even in frames that are not drawn (headless
    // runs draw only the frames they capture), so the view is handed on every frame.
    void PostLateUpdate(Scene&) override;

private:
    Rect HandViewToEvents(const IntRect& gameView);
    void Draw(RenderDevice& device, SpriteBatch& batch, const IntRect& gameView);
    TextureHandle AtlasPage(RenderDevice& device, int page);

    Scene& scene_;
    Renderer& renderer_;
    UIDrawList list_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<TextureHandle> pages_;  // the atlas's other pages
    int pagesRevision_ = -1;
    UIPage page_;
};

}  // namespace ember
