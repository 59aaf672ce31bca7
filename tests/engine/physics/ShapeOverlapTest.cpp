// The trigger pass's quick overlap test must give Box2D's verdict everywhere,
// most of all where two shapes just touch, skins included.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include <box2d/box2d.h>

#include "engine/physics/ShapeOverlap.h"

using namespace ember;

namespace {

struct ShapeSpec {
    bool circle;
    float w, h;     // box size, or w is the diameter
    float offsetX;  // shape centre on its body
    float angle;    // box angle on its body, radians
};

struct PairCase {
    const char* label;
    ShapeSpec a, b;
    float bodyAngleB;    // radians
    float baseX, baseY;  // where the pair stands in the world
};

void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.label;
}

struct Built {
    b2PolygonShape box;
    b2CircleShape circle;
    const b2Shape& shape() const { return isCircle ? static_cast<const b2Shape&>(circle) : box; }
    bool isCircle = false;
};

Built Build(const ShapeSpec& s) {
    Built out;
    out.isCircle = s.circle;
    if (s.circle) {
        out.circle.m_radius = s.w * 0.5f;
        out.circle.m_p.Set(s.offsetX, 0);
    } else {
        out.box.SetAsBox(s.w * 0.5f, s.h * 0.5f, b2Vec2(s.offsetX, 0), s.angle);
    }
    return out;
}

class QuickOverlap : public ::testing::TestWithParam<PairCase> {};

// B is swept across A along x and along a diagonal in steps finer than the skin, so
// every placement from clearly apart through touching to deep overlap is asked.
TEST_P(QuickOverlap, AgreesWithBox2DAcrossTheTouchingPoint) {
    const PairCase& c = GetParam();
    const Built a = Build(c.a);
    const Built b = Build(c.b);
    const b2Transform xa(b2Vec2(c.baseX, c.baseY), b2Rot(0));
    int overlaps = 0, apart = 0;
    for (int dir = 0; dir < 3; ++dir) {
        const b2Vec2 axis = dir == 0 ? b2Vec2(1, 0) : dir == 1 ? b2Vec2(0.6f, 0.8f) : b2Vec2(0, -1);
        for (int i = -1600; i <= 1600; ++i) {
            const float t = float(i) * 0.0025f;  // four steps per skin
            const b2Transform xb(b2Vec2(c.baseX + axis.x * t, c.baseY + axis.y * t), b2Rot(c.bodyAngleB));
            const bool expected = b2TestOverlap(&a.shape(), 0, &b.shape(), 0, xa, xb);
            ASSERT_EQ(ShapesOverlapWithSkin(a.shape(), xa, b.shape(), xb), expected)
                << c.label << " at " << t << " along " << axis.x << "," << axis.y;
            ASSERT_EQ(ShapesOverlapWithSkin(b.shape(), xb, a.shape(), xa), expected) << c.label << " swapped";
            (expected ? overlaps : apart)++;
        }
    }
    // The sweep reaches both verdicts, or it tested nothing.
    EXPECT_GT(overlaps, 0) << c.label;
    EXPECT_GT(apart, 0) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuickOverlap,
    ::testing::Values(
        PairCase{"boxes", {false, 1, 1, 0, 0}, {false, 2, 0.5f, 0, 0}, 0, 0, 0},
        PairCase{"turned boxes", {false, 1, 1, 0, 0.3f}, {false, 1.5f, 0.4f, 0.2f, 0}, 0.9f, 0, 0},
        PairCase{"circles", {true, 1, 0, 0, 0}, {true, 0.4f, 0, 0.3f, 0}, 0, 0, 0},
        PairCase{"circle and box", {true, 1.2f, 0, 0, 0}, {false, 2, 0.3f, 0, 0}, 0.5f, 0, 0},
        PairCase{"box and circle", {false, 3, 1, 0.5f, 0}, {true, 0.5f, 0, 0, 0}, 0, 0, 0},
        PairCase{"boxes far up a stage", {false, 1, 1, 0, 0}, {false, 1, 1, 0, 0.7f}, 0, 40, 3000},
        PairCase{"circle and box far up a stage", {true, 1, 0, 0, 0}, {false, 1, 2, 0, 0}, 0.2f, -20, 6000}));

}  // namespace
