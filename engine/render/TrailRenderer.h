#pragma once
// A ribbon left behind by the object: points are dropped as it moves and fade out
// over `time` seconds, from startColor/startWidth at the head to endColor/endWidth
// at the tail.
#include <vector>

#include "engine/render/Drawable.h"
#include "engine/render/RenderTypes.h"

namespace ember {

class TrailRenderer : public Drawable {
public:
    // Output pixels between the points the ribbon is drawn through (see Draw).
    static constexpr float kMinSegmentPixels = 6.0f;

    TrailRenderer();

    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    float time = 0.5f;  // seconds a point lives
    float minVertexDistance = 0.1f;
    bool emitting = true;
    bool additive = false;

    void Clear();
    // Points of the ribbon, including the head at the object.
    int positionCount() const;

    void OnEnable() override;
    void LateUpdate() override;
    void Draw(const DrawContext& ctx) override;
    bool GetWorldBounds(WorldBounds& out) const override;

private:
    struct Point {
        Vec3 position;
        double born;
    };
    void Drop(double now);
    const Point& At(size_t i) const;
    std::vector<Point> points_;  // dropped points, oldest first
    Point head_{};
    bool hasHead_ = false;
    mutable std::vector<Vertex> scratch_;
    mutable std::vector<int> indices_;
    std::vector<size_t> kept_;
    double now_ = 0;
};

}  // namespace ember
