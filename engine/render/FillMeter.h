#pragma once
// Counts the pixels a frame's drawing covers, as a graphics card would fill them:
// every triangle and rectangle clipped to the current viewport and clip rectangle,
// overlaps counted again. Divided by the output's pixels it is the frame's overdraw,
// which decides whether a software renderer keeps up. The null device keeps one.
#include "engine/render/RenderTypes.h"

namespace ember {

class FillMeter {
public:
    // A new frame on an output of this size: no viewport, no clip, nothing filled.
    void Reset(int outputWidth, int outputHeight);
    // As RenderDevice::SetViewport and SetClipRect (the clip is in viewport coordinates).
    void SetViewport(const IntRect* rect);
    void SetClipRect(const IntRect* rect);

    // Triangles as RenderDevice::DrawGeometry takes them (viewport coordinates).
    void AddTriangles(const Vertex* vertices, int vertexCount, const int* indices, int indexCount);
    void AddRect(const IntRect& rect);

    // Pixels covered since Reset.
    double pixels() const { return pixels_; }
    // pixels() over the output's pixels.
    double overdraw() const;

private:
    struct Box {
        float x0, y0, x1, y1;
    };
    Box Visible() const;
    void AddTriangle(Vec2 a, Vec2 b, Vec2 c, const Box& box);

    int outputW_ = 0, outputH_ = 0;
    IntRect viewport_{};
    bool hasViewport_ = false;
    IntRect clip_{};
    bool hasClip_ = false;
    double pixels_ = 0;
};

}  // namespace ember
