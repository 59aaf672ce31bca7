#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "UITestScene.h"
#include "engine/ui/UIDrawList.h"

using namespace ember;
using namespace ember::uitest;

namespace {
struct FillCase {
    const char* what;
    UIImage::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float expectedArea;  // of a 200x100 image (pixels at reference size)
};

float Area(const std::vector<Vec2>& p) {
    return p.size() < 3 ? 0 : uishape::Area(p);
}
}  // namespace

TEST(UIImage, FillCutsTheExpectedArea) {
    using M = UIImage::FillMethod;
    const FillCase cases[] = {
        {"unfilled", M::None, 0, true, 0.3f, 20000},
        {"horizontal quarter", M::Horizontal, UIImage::kOriginLeft, true, 0.25f, 5000},
        {"horizontal from the right", M::Horizontal, UIImage::kOriginRight, true, 0.25f, 5000},
        {"vertical half", M::Vertical, UIImage::kOriginBottom, true, 0.5f, 10000},
        {"empty", M::Horizontal, 0, true, 0, 0},
        {"over-full clamps", M::Vertical, 0, true, 1.5f, 20000},
        {"radial quarter from the top", M::Radial360, 0, true, 0.25f, 5000},
        // 45 degrees from the top meets the top edge 50 right of the centre.
        {"radial eighth", M::Radial360, 0, true, 0.125f, 1250},
        {"radial eighth anticlockwise", M::Radial360, 0, false, 0.125f, 1250},
        {"radial three quarters", M::Radial360, 0, true, 0.75f, 15000},
        {"radial full", M::Radial360, 0, true, 1, 20000},
        // From the right, 45 degrees clockwise meets the bottom edge; the corner lies inside.
        {"radial eighth from the right", M::Radial360, 1, true, 0.125f, 3750},
    };
    for (const FillCase& c : cases) {
        UIScene s;
        UIImage* img = s.Box("Gauge", 100, 100, 200, 100);
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->fillAmount = c.amount;
        std::vector<Vec2> outline;
        img->BuildOutline(*s.canvas, outline);
        EXPECT_NEAR(Area(outline), c.expectedArea, 1.0f) << c.what;
    }
}

TEST(UIImage, FillStartsFromItsOrigin) {
    UIScene s;
    UIImage* img = s.Box("Bar", 100, 100, 200, 100);  // screen x 100..300, y 880..980
    img->fillMethod = UIImage::FillMethod::Horizontal;
    img->fillAmount = 0.25f;
    std::vector<Vec2> outline;
    auto xs = [&](float& lo, float& hi) {
        img->BuildOutline(*s.canvas, outline);
        lo = 1e9f, hi = -1e9f;
        for (Vec2 p : outline) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    };
    float lo, hi;
    img->fillOrigin = UIImage::kOriginLeft;
    xs(lo, hi);
    EXPECT_NEAR(lo, 100, 1e-3f);
    EXPECT_NEAR(hi, 150, 1e-3f);
    img->fillOrigin = UIImage::kOriginRight;
    xs(lo, hi);
    EXPECT_NEAR(lo, 250, 1e-3f);
    EXPECT_NEAR(hi, 300, 1e-3f);

    // A vertical gauge filled from the bottom keeps the bottom edge (screen y 980).
    img->fillMethod = UIImage::FillMethod::Vertical;
    img->fillOrigin = UIImage::kOriginBottom;
    img->BuildOutline(*s.canvas, outline);
    float top = 1e9f;
    for (Vec2 p : outline) top = std::min(top, p.y);
    EXPECT_NEAR(top, 955, 1e-3f);
}

TEST(UIImage, RoundedCornersTrimTheRectangle) {
    UIScene s;
    UIImage* img = s.Box("Panel", 0, 0, 200, 100);
    img->cornerRadius = 20;
    std::vector<Vec2> outline;
    img->BuildOutline(*s.canvas, outline);
    const float exact = 20000 - (4 - kPi) * 400;
    // The arcs are inscribed polygons, a few square pixels short of the true area.
    EXPECT_NEAR(Area(outline), exact, 20.0f);
    EXPECT_LT(Area(outline), exact);
    EXPECT_LT(Area(outline), 20000 - 300);
    img->cornerRadius = 500;  // more than half the height: a pill
    img->BuildOutline(*s.canvas, outline);
    EXPECT_NEAR(Area(outline), 100 * 100 + kPi * 50 * 50, 30.0f);
}

TEST(UIImage, DrawListGroupsByTextureAndTintsByState) {
    UIScene s;
    Button* b = ui::CreateButton(s.root(), "Play", RectDef::Centered({0, 0}, {200, 100}), "");
    b->colors.pressed = {0.5f, 0.5f, 0.5f, 1};
    auto* img = b->GetComponent<UIImage>();
    img->color = {1, 1, 1, 1};
    UIImage* sprite = s.Box("Icon", 0, 0, 64, 64);
    sprite->sprite = "heart";
    UIDrawList list;
    s.events->Draw(list);
    ASSERT_EQ(list.commands().size(), 2u);
    EXPECT_EQ(list.commands()[0].kind, UITextureKind::None);
    EXPECT_EQ(list.commands()[1].kind, UITextureKind::Sprite);
    EXPECT_EQ(*list.commands()[1].sprite, "heart");
    EXPECT_FLOAT_EQ(list.vertices().front().color.r, 1.0f);

    s.events->PointerDown(0, s.Screen(960, 540));
    list.Clear();
    s.events->Draw(list);
    EXPECT_FLOAT_EQ(list.vertices().front().color.r, 0.5f) << "pressed tint";
    s.events->PointerUp(0, s.Screen(960, 540));
    b->interactable = false;
    list.Clear();
    s.events->Draw(list);
    EXPECT_FLOAT_EQ(list.vertices().front().color.a, b->colors.disabled.a) << "disabled tint";

    // Hidden elements draw nothing.
    b->gameObject()->SetActive(false);
    sprite->gameObject()->SetActive(false);
    list.Clear();
    s.events->Draw(list);
    EXPECT_TRUE(list.commands().empty());
}

TEST(UIImage, RadialFillOfARoundGaugeCoversItsShare) {
    // A circle is a rounded square whose arcs meet: the case of the flight gauge.
    for (bool clockwise : {true, false})
        for (float amount : {0.1f, 0.38f, 0.62f, 0.9f}) {
            UIScene s;
            UIImage* img = s.Box("WingFill", 500, 500, 180, 180);
            img->cornerRadius = 90;
            img->fillMethod = UIImage::FillMethod::Radial360;
            img->fillClockwise = clockwise;
            img->fillAmount = 1;
            std::vector<Vec2> outline;
            img->BuildOutline(*s.canvas, outline);
            const float full = Area(outline);
            img->fillAmount = amount;
            img->BuildOutline(*s.canvas, outline);
            EXPECT_NEAR(Area(outline), full * amount, full * 0.01f) << amount << (clockwise ? " cw" : " ccw");
            // Clockwise from the top the first quarter lies right of the centre.
            if (amount <= 0.25f) {
                float sumX = 0;
                for (Vec2 p : outline) sumX += p.x - 590;
                EXPECT_EQ(sumX > 0, clockwise);
            }
        }
}

TEST(UIImage, ElementWithoutRectTransformGetsTheDefaultOne) {
    UIScene s;
    GameObject* g = s.scene.CreateObject("Bare", s.root());
    g->AddComponent<UIImage>();
    auto* rt = g->GetComponent<RectTransform>();
    ASSERT_NE(rt, nullptr);
    UIDrawList list;
    s.events->Draw(list);
    EXPECT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(s.events->Raycast(s.Screen(960, 540)), g) << "100x100 at the centre";
}

TEST(UIImage, BorderIsAFrameOfItsWidth) {
    std::vector<Vec2> outer, inner, normals;
    struct Case {
        float radius, width;
    };
    for (Case c : {Case{20, 6}, Case{0, 4}, Case{50, 10}, Case{3, 8}}) {
        uishape::RoundedRing({100, 100, 200, 100}, c.radius, c.width, outer, inner, normals);
        ASSERT_EQ(outer.size(), inner.size());
        auto exact = [](float w, float h, float r) { return w * h - (4 - kPi) * r * r; };
        float innerR = std::max(0.0f, c.radius - c.width);
        // Inscribed arcs lose a little area; both outlines lose it alike.
        EXPECT_NEAR(uishape::Area(outer), exact(200, 100, c.radius), 30.0f) << c.radius;
        EXPECT_NEAR(uishape::Area(inner), exact(200 - 2 * c.width, 100 - 2 * c.width, innerR), 30.0f)
            << c.radius;
        for (size_t i = 0; i < inner.size(); ++i) {
            // Where the inner corner is still round, the frame is exactly `width`
            // thick along each pair's normal.
            if (c.radius >= c.width) {
                EXPECT_NEAR(Vec2::Dot(outer[i] - inner[i], normals[i]), c.width, 1e-3f);
            }
            EXPECT_GE(inner[i].x, 100 + c.width - 1e-3f);
            EXPECT_LE(inner[i].x, 300 - c.width + 1e-3f);
        }
    }
}

TEST(UIImage, CornersAreAsFineAsTheirRadiusNeeds) {
    struct Case {
        const char* what;
        float radius;  // on-screen pixels
        int segments;  // per corner
    };
    // Radii the interface shows at 1280x720: small corners keep a segment per three
    // pixels; larger ones stop where the chords stay within the tolerance.
    const Case cases[] = {
        {"key cap", 6.7f, 3},     {"pause button", 9.3f, 3},  {"health bar end", 19.3f, 5},
        {"round face", 50.0f, 8}, {"wide panel", 100.0f, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rect r{10, 20, 2 * c.radius + 80, 2 * c.radius + 40};
        std::vector<Vec2> shape;
        uishape::RoundedRect(r, c.radius, shape);
        ASSERT_EQ(shape.size(), size_t(4 * (c.segments + 1)));
        // The top-right corner's arc: the outline strays from it by no more than the
        // tolerance, outside at its points and inside at its chords' middles.
        const Vec2 centre{r.x + r.w - c.radius, r.y + c.radius};
        for (int i = 0; i <= c.segments; ++i) {
            const float out = (shape[size_t(i)] - centre).Length() - c.radius;
            EXPECT_GE(out, -1e-3f);
            EXPECT_LE(out, uishape::kArcTolerance);
            if (i == c.segments) break;
            const Vec2 mid = (shape[size_t(i)] + shape[size_t(i + 1)]) * 0.5f;
            EXPECT_LE(c.radius - (mid - centre).Length(), uishape::kArcTolerance);
        }
    }
}

TEST(UIImage, ShapesAreCutAcrossTheirShortSide) {
    struct Case {
        const char* what;
        Rect rect;
        float radius;
        float slice;  // radial share of the shape, 1 for all of it
        float shortSide;
    };
    const Case cases[] = {
        {"wide pill", {0, 0, 800, 40}, 20, 1, 40},
        {"tall panel", {0, 0, 60, 500}, 12, 1, 60},
        {"plain rectangle", {0, 0, 300, 30}, 0, 1, 30},
        {"circle", {0, 0, 100, 100}, 50, 1, 100},
        // Past half a turn a slice is no longer convex, only star-shaped from its centre.
        {"three quarters of a circle", {0, 0, 100, 100}, 50, 0.75f, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Vec2> shape, outline;
        uishape::RoundedRect(c.rect, c.radius, shape);
        if (c.slice < 1)
            uishape::RadialSlice(shape, {c.rect.x + c.rect.w / 2, c.rect.y + c.rect.h / 2}, 0, c.slice, true,
                                 outline);
        else
            outline = shape;
        UIDrawList list;
        list.Begin(UITextureKind::None, nullptr, nullptr);
        list.AddConvex(outline.data(), int(outline.size()), Color{1, 1, 1, 1}, c.rect);
        const auto& v = list.vertices();
        const auto& idx = list.indices();
        ASSERT_EQ(idx.size(), 3 * (outline.size() - 2));
        // The triangles tile the shape: their areas add up to its own.
        float area = 0;
        int crossing = 0;
        for (size_t i = 0; i < idx.size(); i += 3) {
            const Vec2 a = v[size_t(idx[i])].pos, b = v[size_t(idx[i + 1])].pos,
                       d = v[size_t(idx[i + 2])].pos;
            const float twice = (b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y);
            area += std::fabs(twice) / 2;
            // An inner edge much longer than the short side runs along the shape.
            for (auto [p, q] : {std::pair{a, b}, std::pair{b, d}, std::pair{d, a}})
                if ((q - p).Length() > 2 * c.shortSide) ++crossing;
        }
        EXPECT_NEAR(area, uishape::Area(outline), 1.0f);
        // Long edges: the shape's own two sides and one diagonal between them, which
        // two triangles share.
        EXPECT_LE(crossing, 4);
    }
}
