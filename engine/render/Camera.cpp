/*
 * Converts between world and screen through one number, the pixels per world unit at a given
 * depth. Camera::View copies the camera's position, lens and pixel rectangle into a CameraView,
 * which does the arithmetic; Camera's own conversions build such a view on each call from the
 * stored output size. The camera looks along +z, and screen y grows downward while world y grows
 * upward. A scale of zero marks a depth that cannot be seen. Live cameras are also listed in a
 * shared registry, in creation order.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace ember {

namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> all;
    return all;
}
// Only counts up, so a serial is not handed out again after its camera dies, unlike a registry
// index.
uint64_t g_nextSerial = 1;
}  // namespace

Camera::Camera() : serial_(g_nextSerial++) {
    auto& r = Registry();
    registryIndex_ = r.size();
    r.push_back(this);
}

Camera::~Camera() {
    auto& r = Registry();
    r.erase(r.begin() + std::ptrdiff_t(registryIndex_));
    // Later cameras moved down one slot and must learn their new index, or their own removal would
    // erase the wrong entry: removing index 1 of 4 turns 2 and 3 into 1 and 2.
    for (size_t i = registryIndex_; i < r.size(); ++i) r[i]->registryIndex_ = i;
}

// This is the live list, so creating or destroying a camera while looping over it invalidates the
// iterators.
const std::vector<Camera*>& Camera::All() {
    return Registry();
}

float Camera::VisibleHeight(float distance, float fieldOfViewDegrees) {
    return 2.0f * distance * std::tan(fieldOfViewDegrees * 0.5f * kDeg2Rad);
}

Rect Camera::LetterboxPixels(float w, float h, float aspect) {
    if (w <= 0 || h <= 0 || aspect <= 0) return {};
    // Output wider than the aspect gets bars left and right: 2000 x 1000 at 1.5 gives a width of
    // 1500 starting at x = 250. Otherwise the bars go above and below.
    if (w / h > aspect) {
        const float vw = h * aspect;
        return {(w - vw) * 0.5f, 0, vw, h};
    }
    const float vh = w / aspect;
    return {0, (h - vh) * 0.5f, w, vh};
}

Rect Camera::LetterboxRect(float w, float h, float aspect) {
    // Tested before the divisions below; a size or aspect that makes no sense yields the full
    // viewport, where LetterboxPixels yields an empty one.
    if (w <= 0 || h <= 0 || aspect <= 0) return {0, 0, 1, 1};
    const Rect p = LetterboxPixels(w, h, aspect);
    return {p.x / w, p.y / h, p.w / w, p.h / h};
}

IntRect Camera::PixelRect(int w, int h) const {
    Rect r = keepAspect > 0 ? LetterboxRect(float(w), float(h), keepAspect) : rect;
    // Round edges, not sizes, so neighbouring viewports share their border exactly.
    int x0 = int(std::lround(r.x * float(w)));
    int y0 = int(std::lround(r.y * float(h)));
    int x1 = int(std::lround((r.x + r.w) * float(w)));
    int y1 = int(std::lround((r.y + r.h) * float(h)));
    // Clamping edges cuts off what hangs outside: pixels -10 to 40 become 0 to 40, not a shifted
    // 50.
    x0 = std::clamp(x0, 0, w);
    x1 = std::clamp(x1, 0, w);
    y0 = std::clamp(y0, 0, h);
    y1 = std::clamp(y1, 0, h);
    return {x0, y0, x1 - x0, y1 - y0};
}

CameraView Camera::View(int w, int h) const {
    CameraView v;
    v.position = transform()->position();
    v.tanHalfFov = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    v.orthographic = orthographic;
    v.orthographicSize = orthographicSize;
    v.nearClip = nearClipPlane;
    IntRect p = PixelRect(w, h);
    v.pixelRect = {float(p.x), float(p.y), float(p.w), float(p.h)};
    return v;
}

Vec2 Camera::WorldToScreen(Vec3 world) const {
    return View(outputW_, outputH_).WorldToScreen(world);
}

Vec3 Camera::ScreenToWorld(Vec2 screen, float worldZ) const {
    return View(outputW_, outputH_).ScreenToWorld(screen, worldZ);
}

float CameraView::PixelsPerUnit(float z) const {
    if (pixelRect.h <= 0) return 0;
    if (orthographic) return orthographicSize > 0 ? pixelRect.h / (2.0f * orthographicSize) : 0;
    float d = z - position.z;
    // Depths nearer than the near plane or behind the camera give zero, which also keeps the
    // division below off zero when nearClip is positive. Orthographic views skip this test. At
    // height 1000, distance 10 and a half-angle tangent of 1, the scale is 50.
    if (d < nearClip) return 0;
    return pixelRect.h / (2.0f * d * tanHalfFov);
}

bool CameraView::WorldToScreen(Vec3 world, Vec2& screen, float& ppu) const {
    ppu = PixelsPerUnit(world.z);
    // On false, screen is left untouched and ppu is zero.
    if (ppu <= 0) return false;
    float cx = pixelRect.x + pixelRect.w * 0.5f;
    float cy = pixelRect.y + pixelRect.h * 0.5f;
    screen = {cx + (world.x - position.x) * ppu, cy - (world.y - position.y) * ppu};
    return true;
}

Vec2 CameraView::WorldToScreen(Vec3 world) const {
    Vec2 s;
    float ppu;
    WorldToScreen(world, s, ppu);
    return s;
}

Vec3 CameraView::ScreenToWorld(Vec2 screen, float worldZ) const {
    float ppu = PixelsPerUnit(worldZ);
    // No scale exists at this depth, so the answer falls back to the camera's own x and y.
    if (ppu <= 0) return {position.x, position.y, worldZ};
    float cx = pixelRect.x + pixelRect.w * 0.5f;
    float cy = pixelRect.y + pixelRect.h * 0.5f;
    return {position.x + (screen.x - cx) / ppu, position.y - (screen.y - cy) / ppu, worldZ};
}

Rect CameraView::VisibleRect(float z) const {
    float ppu = PixelsPerUnit(z);
    // An unseen depth gives an empty rectangle at the camera. Otherwise x and y are the lowest
    // corner in world units: 1000 x 500 pixels at scale 50 cover 20 x 10.
    if (ppu <= 0) return {position.x, position.y, 0, 0};
    float w = pixelRect.w / ppu, h = pixelRect.h / ppu;
    return {position.x - w * 0.5f, position.y - h * 0.5f, w, h};
}

}  // namespace ember
