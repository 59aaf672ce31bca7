#pragma once
// A camera looking along +z at the z = 0 plane from its Transform's position (the
// game puts it at negative z). The visible height at distance d is
// 2 * d * tan(fieldOfView / 2), as a perspective view of that plane; objects at
// other depths are scaled by their own distance, so backdrops can sit behind.
//
// Screen points are output pixels, origin top-left, y down. The viewport `rect` is
// in fractions of the output, origin top-left as well.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"

namespace ember {

// Everything needed to project with one camera on one output size, frozen for a frame.
struct CameraView {
    Vec3 position;                // camera world position
    float tanHalfFov = 0.57735f;  // tan(fieldOfView / 2)
    bool orthographic = false;
    float orthographicSize = 5;  // half the visible height when orthographic
    Rect pixelRect;              // viewport in output pixels
    float nearClip = 0.3f;

    // Pixels per world unit for an object at world depth z; 0 when behind the near plane.
    float PixelsPerUnit(float z) const;
    // World point -> output pixels. False when the point is behind the near plane.
    bool WorldToScreen(Vec3 world, Vec2& screen, float& pixelsPerUnit) const;
    Vec2 WorldToScreen(Vec3 world) const;
    // Output pixel -> the world point on the plane z = worldZ.
    Vec3 ScreenToWorld(Vec2 screen, float worldZ = 0) const;
    // The world rectangle seen on the plane z.
    Rect VisibleRect(float z = 0) const;
};

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float nearClipPlane = 0.3f;
    Rect rect{0, 0, 1, 1};  // viewport in fractions of the output
    // Fills the viewport before drawing, blended over cameras drawn earlier: alpha 0
    // keeps what lies below, alpha 1 replaces it.
    Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool clearBackground = true;
    float depth = 0;  // lower depth draws first
    uint32_t cullingMask = Layers::kEverything;
    // When set, rect is refitted every frame to this aspect (width / height) inside the
    // whole output, with bars at the sides or above and below. 0 leaves rect alone.
    float keepAspect = 0;
    // Drawing only: added to the camera's position when the renderer draws through
    // it, so a camera that follows a body can follow where that body is drawn.
    // Projections asked of the camera (View, WorldToScreen) leave it out.
    Vec3 drawnOffset{};

    // Visible height of the z = 0 plane for a camera `distance` units in front of it.
    static float VisibleHeight(float distance, float fieldOfViewDegrees);
    // The largest rectangle of `aspect` centred in an output of the given size, in
    // output pixels (empty for an empty output), and the same as viewport fractions
    // (the whole output when it is empty). The game view and the UI both fit by it.
    static Rect LetterboxPixels(float outputWidth, float outputHeight, float aspect = 16.0f / 9.0f);
    static Rect LetterboxRect(float outputWidth, float outputHeight, float aspect = 16.0f / 9.0f);

    // The projection for an output of this size (uses the current transform).
    CameraView View(int outputWidth, int outputHeight) const;
    IntRect PixelRect(int outputWidth, int outputHeight) const;

    // Helpers on the output the renderer last drew (1280x720 before any draw).
    Vec2 WorldToScreen(Vec3 world) const;
    Vec3 ScreenToWorld(Vec2 screen, float worldZ = 0) const;
    void SetOutputSize(int w, int h) {
        outputW_ = w;
        outputH_ = h;
    }

    bool WantsUpdate() const override { return false; }

    // Engine side: every live camera, in creation order.
    static const std::vector<Camera*>& All();
    uint64_t serial() const { return serial_; }

private:
    int outputW_ = 1280, outputH_ = 720;
    uint64_t serial_;
    size_t registryIndex_;
};

}  // namespace ember
