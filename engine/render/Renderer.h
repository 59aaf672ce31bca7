#pragma once
// The scene system that draws. Owns the render device (SDL or null) and uploads the
// sprite atlas to it. The app calls Draw() after Scene::Frame: the output is
// cleared to black (only the bars, when the first camera paints its whole viewport
// opaque), then every enabled camera draws in depth order (its viewport
// cleared to its colour, its culling mask applied), drawables sorted by
// sortingOrder, then farther z first, then creation order; then the overlays (the UI canvas) run with the
// game view rectangle.
//
// Visibility runs in PostLateUpdate of every frame, also with the null device: each
// active drawable's bounds are tested against the game camera (tagged "MainCamera"
// or set with SetGameCamera), and objects whose visibility changed get
// OnBecameVisible / OnBecameInvisible on all their components, in creation order of
// their first drawable. Objects start invisible. An object that is deactivated or
// whose drawables are all disabled loses its visibility without a call (pools reuse
// objects and must not hear of a camera while parked); it becomes visible again
// with a call once shown.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteBatch.h"

namespace ember {

class Camera;
class Drawable;
struct CameraView;

// Called after the world with the game view (the game camera's viewport in output pixels,
// or the whole output when there is no camera). Drawing goes through the batch or device.
using OverlayHook = std::function<void(RenderDevice& device, SpriteBatch& batch, const IntRect& gameView)>;

// Ray query into the physics world for colliding particles: true with the hit point and
// surface normal when the segment from -> to meets a solid.
using ParticleCollisionQuery = std::function<bool(Vec2 from, Vec2 to, Vec2& hitPoint, Vec2& normal)>;

class Renderer : public SceneSystem {
public:
    // A null device gives a NullRenderDevice of 1280x720.
    explicit Renderer(Scene& scene, std::unique_ptr<RenderDevice> device = nullptr,
                      SpriteAtlas* atlas = nullptr);
    ~Renderer() override;

    RenderDevice& device() { return *device_; }
    SpriteAtlas& atlas() { return *atlas_; }
    Scene& scene() { return scene_; }

    // Draws the scene and presents it.
    void Draw();
    // Draws the current state into the back buffer and reads it (no present). False
    // with the null device.
    bool CaptureFrame(Image& out);
    // Writes the current frame as PNG; false (with a warning) headless or on I/O errors.
    bool SaveScreenshot(const std::string& path);

    // The camera that decides visibility and the overlay's view; by default the
    // enabled camera on an active object tagged "MainCamera", else none.
    void SetGameCamera(Camera* camera);
    Camera* gameCamera() const;
    // The game camera's viewport in output pixels (whole output without one).
    IntRect gameView() const;

    // Overlays run in ascending order (equal orders in the order added).
    int AddOverlay(OverlayHook hook, int order = 0);
    void RemoveOverlay(int id);

    ParticleCollisionQuery particleCollision;

    // Bodies move only at physics steps (50 a second) while frames come 121 a second;
    // drawn, each body is shown ahead of its last step by the time the clock has run
    // since, so motion is smooth at any frame rate. Drawing only: game state, the
    // visibility pass and dumps never see it.
    bool interpolate = true;
    // Large soft sprites are drawn as their outlines where the device fills what it
    // is given (see Sprite::outline): the same picture with fewer pixels.
    bool trimSprites = true;
    // Whether frames show drawn poses at all: the null device shows nothing.
    bool drawsPoses() const { return interpolate && !device_->headless(); }
    // Where the object of this transform is drawn this frame.
    Vec3 DrawnPosition(const Transform& t) const;
    Vec2 DrawnOffset(const GameObject& obj) const;

    // Device texture holding a sprite of this renderer's atlas, for screen-space
    // drawers (UI images) that build their own quads from the sprite's uvs.
    TextureHandle SpriteTexture(const Sprite& sprite);

    // Visibility pass on its own (PostLateUpdate calls it).
    void UpdateVisibility();

    // Counters of the last Draw().
    struct Stats {
        int cameras = 0;
        int drawables = 0;
        int drawCalls = 0;
        int triangles = 0;
    };
    const Stats& stats() const { return stats_; }

    void PostLateUpdate(Scene&) override;
    void OnObjectDestroyed(GameObject& obj) override;
    void OnSceneCleared(Scene&) override;
    // "render": output size, game camera and the number of objects it sees.
    void Dump(nlohmann::json& out) const override;

private:
    void Render();
    void ClearOutput();
    void UploadAtlas();
    void DrawCamera(Camera& cam);
    bool Belongs(const GameObject* obj) const;

    Scene& scene_;
    std::unique_ptr<RenderDevice> device_;
    SpriteAtlas* atlas_;
    SpriteBatch batch_;
    std::vector<TextureHandle> pages_;
    int uploadedRevision_ = -1;
    Camera* gameCamera_ = nullptr;
    struct Overlay {
        int id, order;
        OverlayHook hook;
    };
    std::vector<Overlay> overlays_;
    int nextOverlayId_ = 1;
    std::vector<Camera*> cameraScratch_;
    struct Item {
        Drawable* drawable;
        int order;
        float z;
        uint64_t serial;
    };
    std::vector<Item> items_;
    std::vector<PhysicsWorld::BodyLead> leads_;  // this frame's, while interpolating
    std::vector<Drawable*> primaries_;
    std::vector<Drawable*> shown_;   // first drawables of objects shown in this pass
    std::vector<uint64_t> changed_;  // serials of objects whose visibility changes
    Stats stats_;
};

}  // namespace ember
