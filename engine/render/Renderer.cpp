/*
 * Turns the scene's cameras and drawables into device calls, and separately works out which
 * objects the game camera sees. Draw and CaptureFrame both go through Render, which refreshes the
 * atlas textures, collects the body leads, clears the output, draws the cameras in depth order and
 * then runs the overlays. UpdateVisibility runs on its own from PostLateUpdate and uses
 * undisplaced poses, so what is drawn never influences which visibility handlers fire. Cameras and
 * drawables come from lists that are not tied to one scene, so both paths filter them through
 * Belongs. The member vectors are scratch space, cleared and refilled by each pass to avoid new
 * allocations.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Drawable.h"
#include "engine/render/NullRenderDevice.h"

namespace ember {

namespace {
// The comparisons are inclusive, so rectangles that only share an edge overlap: one spanning x 0
// to 2 meets one starting at x 2. A rectangle of zero size can still be found in view.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}
// The range test has to come first, because shifting a 32-bit value by a negative amount or by 32
// or more is undefined. A layer outside 0 to 31 is in no mask.
bool InMask(uint32_t mask, int layer) {
    return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}
}  // namespace

// The batch keeps using the device made here, so device_ must stay declared before batch_ in the
// class: members are initialised in declaration order.
Renderer::Renderer(Scene& scene, std::unique_ptr<RenderDevice> device, SpriteAtlas* atlas)
    : scene_(scene),
      device_(device ? std::move(device) : std::make_unique<NullRenderDevice>()),
      atlas_(atlas ? atlas : &SpriteAtlas::Default()),
      batch_(device_.get()) {
    items_.reserve(1024);
    shown_.reserve(1024);
    changed_.reserve(256);
    leads_.reserve(1024);
    cameraScratch_.reserve(8);
}

// The body runs before the members are destroyed, so the device still exists when its textures are
// released.
Renderer::~Renderer() {
    for (TextureHandle t : pages_) device_->DestroyTexture(t);
}

bool Renderer::Belongs(const GameObject* obj) const {
    return obj && &obj->scene() == &scene_ && !obj->destroyed();
}

Camera* Renderer::gameCamera() const {
    // A camera set by hand wins without the enabled and tag tests that the search below applies.
    if (gameCamera_) return gameCamera_;
    for (Camera* c : Camera::All()) {
        const GameObject* g = c->gameObject();
        if (Belongs(g) && c->isActiveAndEnabled() && g->CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

IntRect Renderer::gameView() const {
    Camera* c = gameCamera();
    if (!c) return {0, 0, device_->width(), device_->height()};
    return c->PixelRect(device_->width(), device_->height());
}

int Renderer::AddOverlay(OverlayHook hook, int order) {
    int id = nextOverlayId_++;
    overlays_.push_back({id, order, std::move(hook)});
    // The stable sort keeps equal orders in the order added: with orders 0 and 5 present, a new 0
    // lands between them.
    std::stable_sort(overlays_.begin(), overlays_.end(),
                     [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    return id;
}

void Renderer::RemoveOverlay(int id) {
    overlays_.erase(
        std::remove_if(overlays_.begin(), overlays_.end(), [id](const Overlay& o) { return o.id == id; }),
        overlays_.end());
}

// A changed revision replaces every page, so texture handles obtained before it must not be kept
// across frames.
void Renderer::UploadAtlas() {
    if (uploadedRevision_ == atlas_->revision()) return;
    for (TextureHandle t : pages_) device_->DestroyTexture(t);
    pages_.clear();
    const std::vector<Image>& pages = atlas_->pages();
    for (size_t i = 0; i < pages.size(); ++i)
        pages_.push_back(device_->CreateTexture(pages[i].width, pages[i].height, atlas_->pageFilter(int(i)),
                                                pages[i].pixels.data()));
    uploadedRevision_ = atlas_->revision();
}

// Uploads first, so the handle matches the atlas as it is now. A page index out of range gives the
// zero handle, which the device draws as solid colour.
TextureHandle Renderer::SpriteTexture(const Sprite& sprite) {
    UploadAtlas();
    return sprite.page >= 0 && size_t(sprite.page) < pages_.size() ? pages_[size_t(sprite.page)]
                                                                   : TextureHandle{};
}

void Renderer::Draw() {
    Render();
    device_->Present();
}

bool Renderer::CaptureFrame(Image& out) {
    if (device_->headless()) return false;
    Render();
    return device_->ReadPixels(out.pixels, out.width, out.height);
}

bool Renderer::SaveScreenshot(const std::string& path) {
    Image img;
    if (!CaptureFrame(img)) {
        Log::Warning("screenshot: nothing drawn to save (headless render device)");
        return false;
    }
    return WritePng(path, img);
}

void Renderer::Render() {
    device_->BeginFrame();
    UploadAtlas();
    int w = device_->width(), h = device_->height();
    device_->SetViewport(nullptr);
    device_->SetClipRect(nullptr);

    // Cleared even when no poses are drawn, so leads from an earlier frame can't displace
    // anything.
    leads_.clear();
    if (drawsPoses())
        if (const PhysicsWorld* physics = scene_.GetSystem<PhysicsWorld>())
            physics->CollectLeads(float(scene_.fixedStepLead()), leads_);

    cameraScratch_.clear();
    for (Camera* c : Camera::All()) {
        if (!Belongs(c->gameObject()) || !c->isActiveAndEnabled()) continue;
        c->SetOutputSize(w, h);
        cameraScratch_.push_back(c);
    }
    std::sort(cameraScratch_.begin(), cameraScratch_.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        // The serial settles equal depths; std::sort is not stable, and without it such cameras
        // could swap places between frames.
        return a->serial() < b->serial();
    });
    // Must follow the sort, since it looks at the front of cameraScratch_ to decide how much to
    // clear.
    ClearOutput();
    stats_ = {};
    for (Camera* c : cameraScratch_) DrawCamera(*c);

    device_->SetClipRect(nullptr);
    IntRect view = gameView();
    for (size_t i = 0; i < overlays_.size(); ++i) {
        overlays_[i].hook(*device_, batch_, view);
        // Flushed before the resets, so what the hook queued is drawn under the viewport and clip
        // it chose, and the next hook starts from the whole output.
        batch_.Flush();
        device_->SetViewport(nullptr);
        device_->SetClipRect(nullptr);
    }
    stats_.drawCalls = device_->drawCalls;
    stats_.triangles = device_->trianglesDrawn;
}

void Renderer::ClearOutput() {
    const Color32 black{0, 0, 0, 255};
    const Camera* first = cameraScratch_.empty() ? nullptr : cameraScratch_.front();
    if (!first || !first->clearBackground || first->backgroundColor.a < 1.0f) {
        device_->Clear(black);
        return;
    }
    // The first camera paints its whole viewport opaque, so only the bars around it
    // are cleared: a software renderer would otherwise fill the screen twice.
    const int w = device_->width(), h = device_->height();
    const IntRect v = first->PixelRect(w, h);
    // Top, bottom, left and right. For a 1280x720 output and a viewport of {160, 0, 960, 720}, the
    // first two have no height and are skipped, leaving {0, 0, 160, 720} and {1120, 0, 160, 720}.
    const IntRect bars[] = {{0, 0, w, v.y},
                            {0, v.y + v.h, w, h - v.y - v.h},
                            {0, v.y, v.x, v.h},
                            {v.x + v.w, v.y, w - v.x - v.w, v.h}};
    for (const IntRect& b : bars)
        if (b.w > 0 && b.h > 0) device_->FillRect(b, black, BlendMode::None);
}

void Renderer::DrawCamera(Camera& cam) {
    int w = device_->width(), h = device_->height();
    IntRect px = cam.PixelRect(w, h);
    if (px.w <= 0 || px.h <= 0) return;
    ++stats_.cameras;
    device_->SetClipRect(&px);
    if (cam.clearBackground && cam.backgroundColor.a > 0) {
        // An opaque colour covers what is under it whatever the blend: unblended, the
        // rasteriser writes it without reading the output first.
        const BlendMode blend = cam.backgroundColor.a >= 1.0f ? BlendMode::None : BlendMode::Alpha;
        device_->FillRect(px, Color32::From(cam.backgroundColor), blend);
    }

    items_.clear();
    for (Drawable* d : Drawable::Active()) {
        const GameObject* g = d->gameObject();
        if (!Belongs(g) || !d->isActiveAndEnabled() || !InMask(cam.cullingMask, g->layer())) continue;
        items_.push_back({d, d->sortingOrder, g->transform()->position().z, d->serial()});
    }
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        // Within one order, farther objects first so backdrops stay behind.
        if (a.z != b.z) return a.z > b.z;
        return a.serial < b.serial;
    });
    CameraView view = cam.View(w, h);
    // Done before any VisibleRect call, so culling uses the same shifted view as the drawing.
    if (interpolate) view.position = view.position + cam.drawnOffset;
    DrawContext ctx{view, batch_, *atlas_, pages_.data(), int(pages_.size())};
    ctx.trimSprites = trimSprites && device_->trimsSprites();
    // Whatever lies wholly outside the view is not handed to the device: a software
    // rasteriser sets up every triangle it is given, seen or not.
    Rect seen{};
    float seenZ = 0;
    bool seenKept = false;
    for (const Item& it : items_) {
        ctx.offset = PhysicsWorld::LeadOf(*it.drawable->gameObject(), leads_);
        WorldBounds b;
        if (it.drawable->GetDrawnBounds(b)) {
            // Keeps the rectangle of the last depth, as neighbours in the sorted list often share
            // one. The flag covers the first item, whose depth may really be 0.
            if (!seenKept || !mathf::SameBits(seenZ, b.z)) {
                seen = view.VisibleRect(b.z);
                seenZ = b.z;
                seenKept = true;
            }
            // The bounds move by the same offset as the picture, so a body whose lead carries it
            // into view is not culled. Drawables without bounds skip this test and are always
            // drawn.
            b.rect.x += ctx.offset.x;
            b.rect.y += ctx.offset.y;
            if (!Overlaps(seen, b.rect)) continue;
        }
        it.drawable->Draw(ctx);
    }
    // Sprites still queued must go out before the clip is lifted, or they could spill outside this
    // camera's viewport.
    batch_.Flush();
    // Counts the drawables that passed the layer mask, including those culled above.
    stats_.drawables += int(items_.size());
    device_->SetClipRect(nullptr);
}

Vec2 Renderer::DrawnOffset(const GameObject& obj) const {
    if (!drawsPoses()) return {};
    const PhysicsWorld* physics = scene_.GetSystem<PhysicsWorld>();
    return physics ? physics->DrawnLead(obj, float(scene_.fixedStepLead())) : Vec2{};
}

Vec3 Renderer::DrawnPosition(const Transform& t) const {
    Vec3 p = t.position();
    if (const GameObject* g = t.gameObject()) {
        const Vec2 d = DrawnOffset(*g);
        p.x += d.x;
        p.y += d.y;
    }
    return p;
}

void Renderer::PostLateUpdate(Scene&) {
    UpdateVisibility();
}

// Works in three steps: stamp each shown object and note whether the camera sees it, compare that
// with the stored visibility, then make the calls. Handlers run only after the walks over the
// shared lists are finished. Without a camera nothing is seen, so objects that were visible and
// are still shown become invisible with a call.
void Renderer::UpdateVisibility() {
    Camera* cam = gameCamera();
    int w = device_->width(), h = device_->height();
    CameraView view;
    if (cam) {
        cam->SetOutputSize(w, h);
        view = cam->View(w, h);
    }
    // One stamp per pass across every renderer, so "shown in this pass" needs no reset.
    static uint64_t passes = 0;
    const uint64_t pass = ++passes;
    shown_.clear();
    Rect rect{};
    float rectZ = 0;
    bool rectKept = false;
    for (Drawable* d : Drawable::Active()) {
        GameObject* g = d->gameObject();
        if (!Belongs(g) || !d->isActiveAndEnabled()) continue;
        // An object's visibility state lives on its first drawable, even if that one is disabled,
        // so several drawables share one result and cause one change.
        if (!d->primary_) {
            // Components are only ever appended, so the first drawable of an object stays first.
            for (auto& c : g->components())
                if (auto* first = dynamic_cast<Drawable*>(c.get())) {
                    d->primary_ = first;
                    break;
                }
        }
        Drawable* p = d->primary_;
        if (p->passStamp_ != pass) {
            p->passStamp_ = pass;
            p->seenThisPass_ = false;
            shown_.push_back(p);
        }
        // Comes after the stamping: an object on a masked layer still counts as shown, so it gets
        // the invisible call instead of losing its visibility silently.
        if (!cam || p->seenThisPass_ || !InMask(cam->cullingMask, g->layer())) continue;
        WorldBounds b;
        if (!d->GetWorldBounds(b)) continue;
        // Nearly every drawable shares a handful of depths: the view's rectangle at
        // the last one is kept rather than worked out again.
        if (!rectKept || !mathf::SameBits(rectZ, b.z)) {
            rect = view.VisibleRect(b.z);
            rectZ = b.z;
            rectKept = true;
        }
        if (Overlaps(rect, b.rect)) p->seenThisPass_ = true;
    }
    // Objects seen before and no longer shown (parked, or every drawable off) lose
    // their visibility without a call; those still shown but out of view hear of it.
    changed_.clear();
    const auto& visible = Drawable::VisibleObjects();
    for (size_t i = 0; i < visible.size();) {
        Drawable* p = visible[i];
        if (!Belongs(p->gameObject())) {
            ++i;
            continue;
        }
        if (p->passStamp_ != pass) {
            p->SetObjectVisible(false);  // swaps the last entry into i
            // The index stays put, because the entry swapped into this slot has not been looked at
            // yet.
            continue;
        }
        if (!p->seenThisPass_) changed_.push_back(p->serial());
        ++i;
    }
    for (Drawable* p : shown_)
        if (p->seenThisPass_ && !p->objectVisible_) changed_.push_back(p->serial());
    // Calls go in creation order of each object's first drawable. A handler may free
    // or create objects, so each one is looked up again by its serial.
    std::sort(changed_.begin(), changed_.end());
    for (uint64_t serial : changed_) {
        Drawable* d = Drawable::FindBySerial(serial);
        if (!d) continue;
        GameObject* g = d->gameObject();
        if (!Belongs(g)) continue;
        bool now = d->seenThisPass_;
        // Tested again, since an earlier handler in this loop may already have changed the state.
        if (now == d->objectVisible_) continue;
        d->SetObjectVisible(now);
        const auto& comps = g->components();
        // Indexed, with the size read each round, because a handler may append components and so
        // invalidate iterators.
        for (size_t k = 0; k < comps.size(); ++k) {
            Component* c = comps[k].get();
            if (now)
                c->OnBecameVisible();
            else
                c->OnBecameInvisible();
        }
    }
}

void Renderer::SetGameCamera(Camera* camera) {
    gameCamera_ = camera;
    // Watching the object lets OnObjectDestroyed drop the pointer before it dangles. Passing null
    // goes back to the tagged camera.
    if (camera) Scene::WatchDestroy(*camera->gameObject(), *this);
}

void Renderer::OnObjectDestroyed(GameObject& obj) {
    // Compares with the current camera's object, so the end of a previously set camera leaves the
    // present one in place.
    if (gameCamera_ && gameCamera_->gameObject() == &obj) gameCamera_ = nullptr;
}

void Renderer::OnSceneCleared(Scene&) {
    gameCamera_ = nullptr;
}

void Renderer::Dump(nlohmann::json& out) const {
    int visible = 0;
    // Counts each object once, through its first drawable, and leaves out objects of other scenes.
    for (const Drawable* d : Drawable::VisibleObjects())
        if (d->primary_ == d && Belongs(d->gameObject()) && d->objectVisible_) ++visible;
    Camera* cam = gameCamera();
    out["render"] = {{"output", {device_->width(), device_->height()}},
                     {"gameCamera", cam ? cam->gameObject()->name() : std::string()},
                     {"visibleObjects", visible}};
}

}  // namespace ember
