#include <gtest/gtest.h>

#include <vector>

#include "engine/render/FillMeter.h"

using namespace ember;

namespace {
// Two triangles covering the box from (x0, y0) to (x1, y1).
std::vector<Vertex> Quad(float x0, float y0, float x1, float y1) {
    auto v = [](float x, float y) { return Vertex{{x, y}, {}, {}}; };
    return {v(x0, y0), v(x1, y0), v(x1, y1), v(x0, y0), v(x1, y1), v(x0, y1)};
}
}  // namespace

// On a 100 x 50 output: what is off the output, outside the viewport or the clip
// rectangle is not filled; what is drawn twice is filled twice.
TEST(FillMeter, CountsOnlyWhatLandsInsideTheViewAndClip) {
    struct Row {
        const char* name;
        std::vector<Vertex> quad;
        const IntRect* viewport;
        const IntRect* clip;
        double pixels;
    };
    const IntRect right{50, 0, 50, 50}, corner{0, 0, 10, 10};
    const Row rows[] = {
        {"whole output", Quad(0, 0, 100, 50), nullptr, nullptr, 5000},
        {"half off the left edge", Quad(-50, 0, 50, 50), nullptr, nullptr, 2500},
        {"entirely off the output", Quad(200, 0, 300, 50), nullptr, nullptr, 0},
        {"larger than the output", Quad(-1000, -1000, 1000, 1000), nullptr, nullptr, 5000},
        {"in the right half's viewport", Quad(0, 0, 100, 50), &right, nullptr, 2500},
        {"cut by a clip rectangle", Quad(0, 0, 100, 50), nullptr, &corner, 100},
        {"viewport and clip together", Quad(0, 0, 100, 50), &right, &corner, 100},
        {"a diagonal half",
         {{{0, 0}, {}, {}}, {{100, 0}, {}, {}}, {{100, 50}, {}, {}}},
         nullptr,
         nullptr,
         2500},
    };
    for (const Row& r : rows) {
        FillMeter m;
        m.Reset(100, 50);
        m.SetViewport(r.viewport);
        m.SetClipRect(r.clip);
        m.AddTriangles(r.quad.data(), int(r.quad.size()), nullptr, 0);
        EXPECT_NEAR(m.pixels(), r.pixels, 1e-3) << r.name;
    }
}

TEST(FillMeter, IndexedTrianglesRectanglesAndOverlapsAddUp) {
    FillMeter m;
    m.Reset(100, 50);
    const std::vector<Vertex> q = Quad(0, 0, 100, 50);
    const int indices[] = {0, 1, 2, 3, 4, 5};
    m.AddTriangles(q.data(), 6, indices, 6);
    m.AddRect({-10, -10, 20, 20});  // 10 x 10 of it is on the output
    m.AddTriangles(q.data(), 6, nullptr, 0);
    EXPECT_NEAR(m.pixels(), 10100, 1e-3);
    EXPECT_NEAR(m.overdraw(), 2.02, 1e-6);
    m.Reset(100, 50);
    EXPECT_EQ(m.pixels(), 0);
}
