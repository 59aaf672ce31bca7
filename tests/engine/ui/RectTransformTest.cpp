/*
 * Checks how anchors, pivot, position, size and local scale combine into an element's rectangle,
 * first in reference units and then in window pixels. The tests build elements under a fresh
 * UIScene, read rect() or screenRect() back and compare them through ExpectRect. The expected
 * numbers assume a 1920x1080 reference area with y up. Rectangles are read straight after a change
 * with no layout call between, so the getters must reflect the current state of the element and
 * its parents.
 */
#include <gtest/gtest.h>

#include "UITestScene.h"

using namespace ember;
using namespace ember::uitest;

namespace {

struct LayoutCase {
    const char* what;
    RectDef rect;
    Vec3 localScale;
    Rect expected;  // reference units, y up
};

// The four EXPECT checks do not stop the test, so a wrong rectangle reports all its bad components
// at once, labelled with the case name.
void ExpectRect(Rect got, Rect want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.w, want.w, 1e-3f) << what;
    EXPECT_NEAR(got.h, want.h, 1e-3f) << what;
}

}  // namespace

TEST(RectTransform, AnchorsPivotAndSizeGiveTheRect) {
    // The braces in a rect are lower anchor, upper anchor, pivot, offset and size. Size is added
    // to the span between the anchors, so a stretched width of -40 gives 1920 - 40 = 1880. The
    // pivot is the point placed at the anchor plus offset: with pivot (0.25, 0.75) a 100x100 box
    // starts at 960 - 25 = 935 and 540 - 75 = 465. Scale grows the box around that same point.
    const LayoutCase cases[] = {
        {"centred",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
         {1, 1, 1},
         {860, 490, 200, 100}},
        {"top-left corner", {{0, 1}, {0, 1}, {0, 1}, {20, -30}, {300, 80}}, {1, 1, 1}, {20, 970, 300, 80}},
        {"stretched with insets",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -60}},
         {1, 1, 1},
         {20, 30, 1880, 1020}},
        {"bottom bar", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-100, 50}}, {1, 1, 1}, {50, 10, 1820, 50}},
        {"right edge, pivot right",
         {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-10, 0}, {100, 200}},
         {1, 1, 1},
         {1810, 440, 100, 200}},
        {"off-centre pivot",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.75f}, {0, 0}, {100, 100}},
         {1, 1, 1},
         {935, 465, 100, 100}},
        {"scaled about the pivot",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}},
         {2, 2, 1},
         {860, 440, 200, 200}},
        {"scaled about a corner pivot",
         {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {100, 50}},
         {0.5f, 2, 1},
         {10, 10, 50, 100}},
    };
    for (const LayoutCase& c : cases) {
        UIScene s;
        RectTransform* rt = ui::CreateElement(s.root(), "E", c.rect);
        rt->transform()->SetLocalScale(c.localScale);
        ExpectRect(rt->rect(), c.expected, c.what);
    }
}

TEST(RectTransform, ChildIsPlacedInItsParentsRect) {
    UIScene s;
    RectTransform* parent = ui::CreateElement(s.root(), "P", RectDef::Centered({0, 0}, {200, 100}));
    // The parent covers 860..1060 by 490..590. Anchoring at its top-right corner with an offset of
    // 5 puts the child at (1065, 595), outside the parent, and nothing clips or clamps it.
    RectTransform* corner =
        ui::CreateElement(parent->transform(), "C", {{1, 1}, {1, 1}, {0, 0}, {5, 5}, {10, 10}});
    RectTransform* fill = ui::CreateElement(parent->transform(), "F", RectDef::Fill(10));
    ExpectRect(corner->rect(), {1065, 595, 10, 10}, "corner child");
    ExpectRect(fill->rect(), {870, 500, 180, 80}, "filling child");
    // A moved parent carries its children.
    parent->anchoredPosition = {100, -50};
    ExpectRect(fill->rect(), {970, 450, 180, 80}, "after the parent moved");
}

TEST(RectTransform, LocalPositionOffsetsWithoutChangingAnchoredPosition) {
    UIScene s;
    RectTransform* rt = ui::CreateElement(s.root(), "E", RectDef::At({0, 0}, {10, 20}, {30, 40}));
    // The local position is added on top of the anchored one: 10 + 2 = 12, while anchoredPosition
    // still reads 10.
    rt->transform()->SetLocalPosition({2, 0, 0});
    EXPECT_EQ(rt->anchoredPosition, (Vec2{10, 20}));
    ExpectRect(rt->rect(), {12, 20, 30, 40}, "shifted");
}

struct ScreenCase {
    const char* what;
    float windowW, windowH;
    Rect expectedView;
    Rect expectedScreen;  // of a 200x100 element at the centre
};

TEST(RectTransform, ScreenRectFollowsTheLetterboxedView) {
    // The view keeps 16:9 and is centred. For 1080x1920 the scale is 1080 / 1920 = 0.5625, so the
    // view is 607.5 high with bars of (1920 - 607.5) / 2 = 656.25. The element then starts at 860
    // * 0.5625 = 483.75 and 656.25 + 490 * 0.5625 = 931.875.
    const ScreenCase cases[] = {
        {"16:9 window at reference size", 1920, 1080, {0, 0, 1920, 1080}, {860, 490, 200, 100}},
        {"half size", 960, 540, {0, 0, 960, 540}, {430, 245, 100, 50}},
        {"wide window: bars left and right", 2400, 1080, {240, 0, 1920, 1080}, {1100, 490, 200, 100}},
        {"tall window: bars above and below",
         1080,
         1920,
         {0, 656.25f, 1080, 607.5f},
         {483.75f, 931.875f, 112.5f, 56.25f}},
    };
    for (const ScreenCase& c : cases) {
        UIScene s;
        s.events->SetViewRect(Canvas::Letterbox(c.windowW, c.windowH));
        ExpectRect(s.canvas->viewRect(), c.expectedView, c.what);
        RectTransform* rt = ui::CreateElement(s.root(), "E", RectDef::Centered({0, 0}, {200, 100}));
        ExpectRect(rt->screenRect(), c.expectedScreen, c.what);
        // Mapping the centre back must undo both the scale and the bar offset, so it lands on
        // (960, 540) for any window shape in the table.
        Vec2 back = s.canvas->ToReference(rt->screenCenter());
        EXPECT_NEAR(back.x, 960, 1e-3f) << c.what;
        EXPECT_NEAR(back.y, 540, 1e-3f) << c.what;
    }
}
