#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/DrawContext.h"
#include "engine/render/SpriteAtlas.h"

namespace ember {

TrailRenderer::TrailRenderer() {
    points_.reserve(64);
    scratch_.reserve(128);
    indices_.reserve(192);
    kept_.reserve(64);
}

void TrailRenderer::Clear() {
    points_.clear();
    hasHead_ = false;
}

// A trail re-shown by a pool must not draw a streak from where it was parked.
void TrailRenderer::OnEnable() {
    Clear();
}

void TrailRenderer::Drop(double now) {
    size_t dead = 0;
    while (dead < points_.size() && now - points_[dead].born >= double(time)) ++dead;
    if (dead) points_.erase(points_.begin(), points_.begin() + std::ptrdiff_t(dead));
}

void TrailRenderer::LateUpdate() {
    now_ = scene().time.time;
    Drop(now_);
    hasHead_ = false;
    if (!emitting) return;
    Vec3 p = transform()->position();
    float moved = points_.empty() ? 0.0f : (p - points_.back().position).Length();
    if (points_.empty() || moved >= minVertexDistance) {
        points_.push_back({p, now_});
    } else if (moved > 1e-4f) {
        // Between dropped points the ribbon still reaches the object.
        head_ = {p, now_};
        hasHead_ = true;
    }
}

int TrailRenderer::positionCount() const {
    return int(points_.size()) + (hasHead_ ? 1 : 0);
}

const TrailRenderer::Point& TrailRenderer::At(size_t i) const {
    return i < points_.size() ? points_[i] : head_;
}

bool TrailRenderer::GetWorldBounds(WorldBounds& out) const {
    size_t n = size_t(positionCount());
    if (n < 2) return false;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (size_t i = 0; i < n; ++i) {
        const Point& p = At(i);
        minX = std::min(minX, p.position.x);
        maxX = std::max(maxX, p.position.x);
        minY = std::min(minY, p.position.y);
        maxY = std::max(maxY, p.position.y);
    }
    float pad = std::max(startWidth, endWidth) * 0.5f;
    out.rect = {minX - pad, minY - pad, maxX - minX + 2 * pad, maxY - minY + 2 * pad};
    out.z = At(n - 1).position.z;
    return true;
}

void TrailRenderer::Draw(const DrawContext& ctx) {
    size_t n = size_t(positionCount());
    if (n < 2 || time <= 0) return;
    const Sprite& white = ctx.atlas.white();
    Vec2 uv{(white.uvMin.x + white.uvMax.x) * 0.5f, (white.uvMin.y + white.uvMax.y) * 0.5f};
    // Points closer on screen than a few pixels show no curve between them, yet each
    // segment is two more triangles for the rasteriser to set up: the ribbon is drawn
    // through the points that stand apart, always from its tail to the head.
    kept_.clear();
    Vec2 last{};
    for (size_t i = 0; i < n; ++i) {
        Vec2 s;
        float ppu;
        if (!ctx.view.WorldToScreen(At(i).position, s, ppu)) return;
        if (i == 0 || i + 1 == n || (s - last).SqrLength() >= kMinSegmentPixels * kMinSegmentPixels) {
            if (i + 1 == n && kept_.size() > 1 &&
                (s - last).SqrLength() < kMinSegmentPixels * kMinSegmentPixels)
                kept_.back() = i;  // the head replaces a point just behind it
            else
                kept_.push_back(i);
            last = s;
        }
    }
    scratch_.clear();
    indices_.clear();
    const size_t m = kept_.size();
    for (size_t k = 0; k < m; ++k) {
        const Point& p = At(kept_[k]);
        // t = 0 at the head (newest), 1 at the end of its life.
        float t = mathf::Clamp01(float((now_ - p.born) / double(time)));
        float width = startWidth + (endWidth - startWidth) * t;
        Color c = Color::Lerp(startColor, endColor, t);
        Vec2 dir = k + 1 < m ? At(kept_[k + 1]).position.xy() - p.position.xy()
                             : p.position.xy() - At(kept_[k - 1]).position.xy();
        dir = dir.Normalized();
        Vec2 normal{-dir.y, dir.x};
        Vec2 s;
        float ppu;
        ctx.view.WorldToScreen(p.position, s, ppu);
        Vec2 off{normal.x * width * 0.5f * ppu, -normal.y * width * 0.5f * ppu};
        Color32 c32 = Color32::From(c);
        scratch_.push_back({s + off, c32, uv});
        scratch_.push_back({s - off, c32, uv});
        if (k > 0) {
            int b = int(2 * (k - 1));
            const int q[6] = {b, b + 1, b + 2, b + 1, b + 3, b + 2};
            indices_.insert(indices_.end(), q, q + 6);
        }
    }
    ctx.batch.AddTriangles(ctx.PageTexture(white.page), additive ? BlendMode::Additive : BlendMode::Alpha,
                           scratch_.data(), int(scratch_.size()), indices_.data(), int(indices_.size()));
}

}  // namespace ember
