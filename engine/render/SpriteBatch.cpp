/*
 * Gathers geometry that shares a texture and blend mode, and sends it to the device when either
 * changes, the buffer fills or Flush is called.
 */
#include "engine/render/SpriteBatch.h"

namespace ember {

void SpriteBatch::Begin(TextureHandle tex, BlendMode blend, int vertexCount) {
    // Flush draws with the stored texture and blend, so it must run before they are replaced.
    if (!vertices_.empty() && (tex != tex_ || blend != blend_)) Flush();
    // SDL takes int indices; stay far below any limit and keep calls a sane size.
    if (vertices_.size() + size_t(vertexCount) > 65536) Flush();
    tex_ = tex;
    blend_ = blend;
}

void SpriteBatch::AddQuad(TextureHandle tex, BlendMode blend, const Vertex& a, const Vertex& b,
                          const Vertex& c, const Vertex& d) {
    Begin(tex, blend, 4);
    // Read after Begin, since a flush there resets the base to 0.
    int base = int(vertices_.size());
    vertices_.push_back(a);
    vertices_.push_back(b);
    vertices_.push_back(c);
    vertices_.push_back(d);
    // Two triangles sharing the a-c diagonal: base 4 gives 4, 5, 6 and 4, 6, 7.
    const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices_.insert(indices_.end(), idx, idx + 6);
    ++quadsAdded;
}

void SpriteBatch::AddTriangles(TextureHandle tex, BlendMode blend, const Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount) {
    if (vertexCount <= 0) return;
    Begin(tex, blend, vertexCount);
    int base = int(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    if (indices && indexCount > 0) {
        for (int i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
    } else {
        // Without indices, each three consecutive vertices form a triangle.
        for (int i = 0; i < vertexCount; ++i) indices_.push_back(base + i);
    }
}

// With no device set, pending geometry is discarded.
void SpriteBatch::Flush() {
    if (!vertices_.empty() && device_)
        device_->DrawGeometry(tex_, blend_, vertices_.data(), int(vertices_.size()), indices_.data(),
                              int(indices_.size()));
    vertices_.clear();
    indices_.clear();
}

}  // namespace ember
