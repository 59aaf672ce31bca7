#pragma once
// Collects quads and triangles and hands them to the device in as few calls as the
// texture and blend changes allow. Buffers are kept between frames.
#include <vector>

#include "engine/render/RenderDevice.h"

namespace ember {

class SpriteBatch {
public:
    explicit SpriteBatch(RenderDevice* device = nullptr) : device_(device) {
        vertices_.reserve(4096);
        indices_.reserve(6144);
    }
    void SetDevice(RenderDevice* device) { device_ = device; }
    RenderDevice* device() const { return device_; }

    // Corners in order: top-left, top-right, bottom-right, bottom-left (any winding works).
    void AddQuad(TextureHandle tex, BlendMode blend, const Vertex& a, const Vertex& b, const Vertex& c,
                 const Vertex& d);
    // Triangles: indices relative to `vertices`.
    void AddTriangles(TextureHandle tex, BlendMode blend, const Vertex* vertices, int vertexCount,
                      const int* indices, int indexCount);
    // Sends what is pending (call before touching the device directly, e.g. clip changes).
    void Flush();

    int quadsAdded = 0;

private:
    void Begin(TextureHandle tex, BlendMode blend, int vertexCount);
    RenderDevice* device_;
    TextureHandle tex_{};
    BlendMode blend_ = BlendMode::Alpha;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace ember
