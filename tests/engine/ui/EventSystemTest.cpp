/*
 * Drives the UI event system with simulated pointers and navigation commands, and checks which
 * element is hit, pressed, selected or clicked and which windows are shown. Tests lay out elements
 * in a UIScene in 1920x1080 reference units with y growing upward; Screen turns such a point into
 * the window pixels that Raycast and the pointer calls take. A press is remembered per pointer id
 * from PointerDown to PointerUp, and the click is settled at the release. Navigation works from
 * one shared selection instead, which showing or hiding a window can also change.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UITestScene.h"
#include "engine/core/Log.h"

using namespace ember;
using namespace ember::uitest;

namespace {
// Turns a miss into text, so EXPECT_STREQ can compare and print it like any name.
const char* NameOf(GameObject* g) {
    return g ? g->name().c_str() : "(nothing)";
}
}  // namespace

TEST(EventSystemRaycast, LaterSiblingsAndChildrenAreOnTop) {
    UIScene s;
    UIImage* back = s.Box("Back", 0, 0, 1920, 1080);
    UIImage* panel = s.Box("Panel", 100, 100, 400, 400);
    // Placed relative to its parent: 50 inside a panel at 100 makes it cover 150..250 on both
    // axes. So (175, 175) hits it, while (150, 300) hits the panel beside it.
    UIImage* inPanel = s.Box("InPanel", 50, 50, 100, 100, panel->transform());
    UIImage* over = s.Box("Over", 300, 100, 400, 400);  // later sibling overlapping the panel

    struct Case {
        const char* what;
        Vec2 ref;
        const char* expected;
    };
    const Case cases[] = {
        {"only the background", {50, 50}, "Back"},
        {"panel over background", {150, 300}, "Panel"},
        {"child over its parent", {175, 175}, "InPanel"},
        {"later sibling over earlier one", {350, 300}, "Over"},
        {"outside everything but the background", {1800, 1000}, "Back"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(NameOf(s.events->Raycast(s.Screen(c.ref.x, c.ref.y))), c.expected) << c.what;

    // Hidden, disabled or non-target elements let the pointer through to what is below.
    over->gameObject()->SetActive(false);
    EXPECT_STREQ(NameOf(s.events->Raycast(s.Screen(350, 300))), "Panel");
    panel->raycastTarget = false;
    EXPECT_STREQ(NameOf(s.events->Raycast(s.Screen(350, 300))), "Back");
    EXPECT_STREQ(NameOf(s.events->Raycast(s.Screen(175, 175))), "InPanel") << "children keep their own flag";
    panel->gameObject()->SetActive(false);
    EXPECT_STREQ(NameOf(s.events->Raycast(s.Screen(175, 175))), "Back")
        << "an inactive parent hides its children";
    // Over and the panel are already inactive, so with the background off nothing is left to hit.
    back->SetEnabled(false);
    EXPECT_EQ(s.events->Raycast(s.Screen(175, 175)), nullptr);
    (void)inPanel;
}

TEST(EventSystemRaycast, HigherSortOrderCanvasWins) {
    UIScene s;
    s.Box("Low", 0, 0, 500, 500);
    // Sorted at 5 against 0 for the scene's own canvas. Both canvases have an image at (100, 100),
    // but High is only 200 units square, so (300, 300) falls through to Low.
    Canvas* top = ui::CreateCanvas(s.scene, "Top", 5);
    ui::CreateImage(top->transform(), "High", RectDef::At({0, 0}, {0, 0}, {200, 200}), {1, 1, 1, 1});
    // Made first but sorted above: order is by sortOrder, not creation.
    s.canvas->sortOrder = 0;
    EXPECT_STREQ(NameOf(s.events->Raycast(s.Screen(100, 100))), "High");
    EXPECT_STREQ(NameOf(s.events->Raycast(s.Screen(300, 300))), "Low");
    EXPECT_STREQ(NameOf(s.events->Raycast(s.Screen(100, 100), s.canvas)), "Low")
        << "restricted to one canvas";
    top->gameObject()->SetActive(false);
    EXPECT_STREQ(NameOf(s.events->Raycast(s.Screen(100, 100))), "Low");
}

struct LetterboxCase {
    const char* what;
    float windowW, windowH;
    Vec2 windowPoint;
    const char* expected;
};

TEST(EventSystemRaycast, WindowPixelsMapIntoTheLetterboxedCanvas) {
    // Points are window pixels with y growing downward. The pad is 200 units square in the canvas
    // corner: the tall point (30, 1250) is 30 / 0.5625 = 53 units from the left and (1263.75 -
    // 1250) / 0.5625 = 24 from the bottom, so it lies inside.
    const LetterboxCase cases[] = {
        // 2400x1080: the view is x 240..2160.
        {"wide: left bar", 2400, 1080, {100, 540}, "(nothing)"},
        {"wide: right bar", 2400, 1080, {2300, 540}, "(nothing)"},
        {"wide: just inside the left edge", 2400, 1080, {245, 540}, "Background"},
        {"wide: centre button", 2400, 1080, {1200, 540}, "Centre"},
        {"wide: bottom-left pad", 2400, 1080, {300, 1000}, "Left"},
        // 1080x1920: the view is y 656.25..1263.75, scale 0.5625.
        {"tall: top bar", 1080, 1920, {540, 300}, "(nothing)"},
        {"tall: bottom bar", 1080, 1920, {540, 1700}, "(nothing)"},
        {"tall: just below the top edge", 1080, 1920, {540, 660}, "Background"},
        {"tall: centre button", 1080, 1920, {540, 960}, "Centre"},
        {"tall: bottom-left pad", 1080, 1920, {30, 1250}, "Left"},
    };
    for (const LetterboxCase& c : cases) {
        UIScene s;
        // The canvas is fitted at the smaller of the two window scales and centred. For 2400x1080
        // that is scale 1, which leaves (2400 - 1920) / 2 = 240 pixels of bar on each side.
        s.events->SetViewRect(Canvas::Letterbox(c.windowW, c.windowH));
        // Fills the canvas and is made first, so it lies under the others. A miss can then only
        // mean a point outside the view.
        ui::CreateImage(s.root(), "Background", RectDef::Fill(), {0, 0, 0, 1});
        ui::CreateButton(s.root(), "Centre", RectDef::Centered({0, 0}, {200, 100}), "");
        ui::CreateImage(s.root(), "Left", RectDef::At({0, 0}, {0, 0}, {200, 200}), {1, 1, 1, 1});
        EXPECT_STREQ(NameOf(s.events->Raycast(c.windowPoint)), c.expected) << c.what;
    }
}

TEST(EventSystemRaycast, LabelsPassThroughToTheirButton) {
    UIScene s;
    Button* b = ui::CreateButton(s.root(), "Start", RectDef::Centered({0, 0}, {300, 100}), "Start");
    // Without a label the raycast below would hit the button anyway and prove nothing.
    ASSERT_NE(b->transform()->Find("Label"), nullptr);
    EXPECT_EQ(s.events->Raycast(s.Screen(960, 540)), b->gameObject());
}

struct ClickCase {
    const char* what;
    // Reference points: where the pointer goes down, moves to, and comes up.
    Vec2 down, move, up;
    int expectA, expectB;
};

TEST(EventSystemPointer, ButtonClicksOnlyWhenPressedAndReleasedOnIt) {
    const Vec2 onA{150, 150}, onB{450, 150}, empty{1000, 1000};
    // A covers 100..200 on both axes; B is the same size but starts at x 400. Going away and back
    // shows that leaving A doesn't end the press. In the case released on empty the last move was
    // still on A, so the release position itself must count.
    const ClickCase cases[] = {
        {"down and up on A", onA, onA, onA, 1, 0},
        {"down on A, up on B", onA, onB, onB, 0, 0},
        {"down on empty, up on A", empty, onA, onA, 0, 0},
        {"down on A, away and back, up on A", onA, empty, onA, 1, 0},
        {"down on A, up on empty", onA, onA, empty, 0, 0},
        {"down and up on B", onB, onB, onB, 0, 1},
    };
    for (const ClickCase& c : cases) {
        // Built anew for each case, so no press or selection carries over to the next.
        UIScene s;
        int a = 0, b = 0;
        s.ButtonAt("A", 100, 100, 100, 100, &a);
        s.ButtonAt("B", 400, 100, 100, 100, &b);
        s.events->PointerDown(0, s.Screen(c.down.x, c.down.y));
        s.events->PointerMove(0, s.Screen(c.move.x, c.move.y));
        s.events->PointerUp(0, s.Screen(c.up.x, c.up.y));
        EXPECT_EQ(a, c.expectA) << c.what;
        EXPECT_EQ(b, c.expectB) << c.what;
    }
}

TEST(EventSystemPointer, UnusableButtonsDoNotClick) {
    UIScene s;
    int clicks = 0;
    Button* b = s.ButtonAt("A", 100, 100, 100, 100, &clicks);
    b->interactable = false;
    s.events->PointerDown(0, s.Screen(150, 150));
    s.events->PointerUp(0, s.Screen(150, 150));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(b->state(), Selectable::State::Disabled);

    // Hidden between press and release (its window closed): no click.
    b->interactable = true;
    s.events->PointerDown(0, s.Screen(150, 150));
    // Has to come between the two pointer calls: the press was valid when it was made, so the
    // release must check the button again.
    b->gameObject()->SetActive(false);
    s.events->PointerUp(0, s.Screen(150, 150));
    EXPECT_EQ(clicks, 0);
}

TEST(EventSystemPointer, TwoFingersHoldTwoButtonsIndependently) {
    UIScene s;
    int left = 0, jump = 0;
    Button* l = s.ButtonAt("Left", 50, 50, 200, 200, &left);
    Button* j = s.ButtonAt("Jump", 1600, 50, 200, 200, &jump);
    // Ids only tell pointers apart; they needn't start at 0.
    const int f1 = 11, f2 = 12;
    s.events->PointerDown(f1, s.Screen(150, 150));
    s.events->PointerDown(f2, s.Screen(1700, 150));
    EXPECT_EQ(s.events->PressedBy(f1), l->gameObject());
    EXPECT_EQ(s.events->PressedBy(f2), j->gameObject());
    EXPECT_EQ(l->state(), Selectable::State::Pressed);
    EXPECT_EQ(j->state(), Selectable::State::Pressed);

    // Sliding the first finger off its button keeps the press but not the hover.
    s.events->PointerMove(f1, s.Screen(600, 600));
    EXPECT_EQ(s.events->PressedBy(f1), l->gameObject());
    EXPECT_EQ(s.events->HoveredBy(f1), nullptr);
    // Pressed is shown only while the holding pointer is also over the button, even though
    // PressedBy still reports the button.
    EXPECT_NE(l->state(), Selectable::State::Pressed);

    s.events->PointerUp(f1, s.Screen(600, 600));
    EXPECT_EQ(s.events->PressedBy(f1), nullptr);
    EXPECT_EQ(s.events->PressedBy(f2), j->gameObject()) << "the other finger still holds its button";
    s.events->PointerUp(f2, s.Screen(1700, 150));
    // The first finger came up away from its button, so only the second release counts as a click.
    EXPECT_EQ(left, 0);
    EXPECT_EQ(jump, 1);
    EXPECT_FALSE(s.events->IsPointerDown(f2));
}

TEST(EventSystemPointer, PressedByReportsPlainPadImages) {
    // Touch pads are images without buttons: the pressed element is the image.
    UIScene s;
    UIImage* pad = s.Box("Right", 300, 50, 200, 200);
    s.events->PointerDown(3, s.Screen(400, 150));
    EXPECT_EQ(s.events->PressedBy(3), pad->gameObject());
    // A destroyed element is never reported.
    s.scene.DestroyImmediate(pad->gameObject());
    // The pointer is still down here, so the destroyed object must drop out of its press and hover
    // without waiting for a PointerUp.
    EXPECT_EQ(s.events->PressedBy(3), nullptr);
    EXPECT_EQ(s.events->HoveredBy(3), nullptr);
}

TEST(EventSystemPointer, ScriptedClickByName) {
    UIScene s;
    int clicks = 0;
    s.ButtonAt("OptionsButton", 700, 700, 200, 80, &clicks);
    Vec2 centre;
    ASSERT_TRUE(s.events->ButtonCenter("OptionsButton", centre));
    EXPECT_NEAR(centre.x, 800, 1e-3f);
    // Window y runs down from the top. The button spans 700..780 measured upward, so its middle at
    // 740 lies 1080 - 740 = 340 pixels below the top edge.
    EXPECT_NEAR(centre.y, 1080 - 740, 1e-3f);
    EXPECT_TRUE(s.events->Click("OptionsButton"));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(s.events->Click("NoSuchButton"));
    s.scene.Find("OptionsButton")->SetActive(false);
    EXPECT_FALSE(s.events->Click("OptionsButton")) << "hidden buttons cannot be clicked";
    EXPECT_EQ(clicks, 1);
}

// A 3x3 grid of buttons 300 apart, named by row (T, M, B) and column (L, C, R).
struct Grid : UIScene {
    // Indexed [row][column] with row 0 on top. As y grows upward, TL is placed at (500, 700) and
    // BR at (1100, 100).
    Button* b[3][3];
    Grid() {
        const char* names[3][3] = {{"TL", "TC", "TR"}, {"ML", "MC", "MR"}, {"BL", "BC", "BR"}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                b[r][c] =
                    ButtonAt(names[r][c], 500.0f + 300.0f * float(c), 700.0f - 300.0f * float(r), 150, 80);
    }
};

TEST(EventSystemNavigation, MovesToTheNearestSelectableInThatDirection) {
    struct Case {
        const char* from;
        NavDirection dir;
        const char* expected;
    };
    const Case cases[] = {
        {"MC", NavDirection::Right, "MR"},
        {"MC", NavDirection::Left, "ML"},
        {"MC", NavDirection::Up, "TC"},
        {"MC", NavDirection::Down, "BC"},
        {"TL", NavDirection::Down, "ML"},
        {"TL", NavDirection::Right, "TC"},
        {"BR", NavDirection::Up, "MR"},
        {"ML", NavDirection::Right, "MC"},
        // Nothing further in that direction: the selection stays.
        {"TR", NavDirection::Right, "TR"},
        {"TL", NavDirection::Up, "TL"},
    };
    for (const Case& c : cases) {
        Grid g;
        // Set directly, so a case doesn't depend on what Navigate picks when nothing is selected.
        g.events->SetSelected(g.scene.Find(c.from));
        g.events->Navigate(c.dir);
        EXPECT_STREQ(NameOf(g.events->selected()), c.expected) << c.from;
    }
}

TEST(EventSystemNavigation, SkipsUnusableButtonsAndHonoursExplicitTargets) {
    Grid g;
    g.b[1][2]->interactable = false;  // MR
    g.events->SetSelected(g.b[1][1]->gameObject());
    g.events->Navigate(NavDirection::Right);
    // TR and BR are equally far from MC, both 300 to the right and 300 up or down, so this also
    // fixes the tie in favour of the upper one.
    EXPECT_STREQ(NameOf(g.events->selected()), "TR") << "nearest usable one to the right";

    g.b[0][2]->gameObject()->SetActive(false);
    g.b[2][2]->gameObject()->SetActive(false);
    // The last move left the selection on TR, so it is put back on MC. With the whole right column
    // now unusable, the next move must leave it there.
    g.events->SetSelected(g.b[1][1]->gameObject());
    g.events->Navigate(NavDirection::Right);
    EXPECT_STREQ(NameOf(g.events->selected()), "MC");

    // BL lies to the left of MC, so only this explicit link can lead there on a move to the right.
    // It wins over direction and distance.
    g.b[1][1]->navRight = g.b[2][0]->gameObject();
    g.events->Navigate(NavDirection::Right);
    EXPECT_STREQ(NameOf(g.events->selected()), "BL");
}

TEST(EventSystemNavigation, SubmitPressesAndCancelCallsTheBackHandler) {
    Grid g;
    int clicks = 0, backs = 0;
    g.b[0][1]->onClick = [&] { ++clicks; };
    g.events->SetCancelHandler([&] { ++backs; });
    g.events->Submit();  // nothing selected
    g.events->Navigate(NavDirection::Down);
    ASSERT_NE(g.events->selected(), nullptr) << "navigating with nothing selected picks one";
    // Which button Navigate picked is left open, so the test moves to TC, the one whose clicks are
    // counted.
    g.events->SetSelected(g.b[0][1]->gameObject());
    EXPECT_EQ(g.b[0][1]->state(), Selectable::State::Highlighted);
    g.events->Submit();
    // Disabled after it was selected and pressed once: the next Submit mustn't press it again, so
    // clicks stays at 1.
    g.b[0][1]->interactable = false;
    g.events->Submit();
    g.events->Cancel();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(backs, 1);
}

TEST(EventSystemNavigation, SwitchedOffDuringPlayItNeitherSelectsNorPresses) {
    Grid g;
    int clicks = 0, backs = 0;
    g.b[0][0]->onClick = [&] { ++clicks; };
    g.events->SetCancelHandler([&] { ++backs; });
    g.events->navigationEnabled = false;
    g.events->Navigate(NavDirection::Right);
    EXPECT_EQ(g.events->selected(), nullptr);
    // Selecting directly still works while navigation is off, and the selection is kept: the last
    // Submit presses TL without it being chosen again.
    g.events->SetSelected(g.b[0][0]->gameObject());
    g.events->Submit();
    g.events->Cancel();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(backs, 0);
    g.events->navigationEnabled = true;
    g.events->Submit();
    EXPECT_EQ(clicks, 1);
}

TEST(UIWindows, ShowHideByNameAndDump) {
    UIScene s;
    UIWindow* menu = ui::CreateWindow(s.root(), "MainMenuUI", RectDef::Fill(), UIPalette::kPanel, true);
    UIWindow* options = ui::CreateWindow(s.root(), "OptionsUI", RectDef::Fill(), UIPalette::kPanel, false);
    Button* back =
        ui::CreateButton(options->transform(), "BackButton", RectDef::Centered({0, 0}, {200, 80}), "Back");
    // Must be set before Show, which moves the selection to this object.
    options->firstSelected = back->gameObject();
    UIWindows& w = s.events->windows();

    EXPECT_TRUE(w.IsShown("MainMenuUI"));
    EXPECT_FALSE(w.IsShown("OptionsUI"));
    EXPECT_TRUE(w.Hide("MainMenuUI"));
    EXPECT_TRUE(w.Show("OptionsUI"));
    EXPECT_FALSE(w.IsShown("MainMenuUI"));
    EXPECT_TRUE(w.IsShown("OptionsUI"));
    EXPECT_EQ(s.events->selected(), back->gameObject()) << "a shown window selects its first element";

    Log::StartCapture();
    EXPECT_FALSE(w.Show("NoSuchUI"));
    // Asking for an unknown window isn't fatal: Show returns false and logs a single entry.
    EXPECT_EQ(Log::StopCapture().size(), 1u);

    nlohmann::json dump;
    s.scene.Dump(dump);
    EXPECT_EQ(dump["windows"], nlohmann::json::array({"OptionsUI"}));
    EXPECT_EQ(dump["selected"], "BackButton");

    w.Show("MainMenuUI");
    s.scene.Dump(dump);
    // OptionsUI was shown first but is listed second, so the list doesn't follow the order of
    // showing. The same json object is used for each dump, so Dump has to replace its keys rather
    // than append to them.
    EXPECT_EQ(dump["windows"], nlohmann::json::array({"MainMenuUI", "OptionsUI"}));
    w.HideAll();
    s.scene.Dump(dump);
    EXPECT_EQ(dump["windows"], nlohmann::json::array());
    EXPECT_EQ(dump["selected"], "") << "the selected button went with its window";
    (void)menu;
}

TEST(UIWindows, FindsWindowsMadeOrRemovedAfterALookup) {
    UIScene s;
    UIWindows& w = s.events->windows();
    UIWindow* first = ui::CreateWindow(s.root(), "ChapterSelectUI", RectDef::Fill(), UIPalette::kPanel, true);
    // These lookups run before the other windows exist, so a list remembered from here would be
    // out of date below.
    EXPECT_TRUE(w.IsShown("ChapterSelectUI"));
    EXPECT_FALSE(w.IsShown("ResultUI"));

    ui::CreateWindow(s.root(), "ResultUI", RectDef::Fill(), UIPalette::kPanel, false);
    EXPECT_TRUE(w.Show("ResultUI")) << "made after the first lookup";

    // A window component put on an object that already existed (and is hidden).
    UIImage* panel = ui::CreateImage(s.root(), "Panel", RectDef::Fill(), UIPalette::kPanel);
    std::vector<std::string> names;
    // Called to force another lookup, not for its result. Panel isn't a window yet and must still
    // be found once it becomes one.
    w.ShownNames(names);
    panel->gameObject()->SetActive(false);
    auto* late = panel->gameObject()->AddComponent<UIWindow>();
    // Named only after the component was added, so a name taken during AddComponent would not
    // match the Show below.
    late->windowName = "ExtrasUI";
    EXPECT_TRUE(w.Show("ExtrasUI"));

    s.scene.DestroyImmediate(first->gameObject());
    // The vector still holds the names from the earlier call, so ShownNames must replace its
    // contents. Otherwise the destroyed ChapterSelectUI would still be in it.
    w.ShownNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"ResultUI", "ExtrasUI"}));
    EXPECT_FALSE(w.IsShown("ChapterSelectUI"));
}
