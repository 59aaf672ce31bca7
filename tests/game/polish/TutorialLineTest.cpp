// The tutorial line of a stage is read while the hero starts out; as the camera
// climbs past it, it fades before it can slide under the key row at the bottom.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/WorldText.h"
#include "game/flow/GameInput.h"
#include "game/meta/Tutorials.h"
#include "tests/game/flow/GameFixture.h"

namespace emberstep::testing {
namespace {

TEST(TutorialLine, FadesOverItsRiseAboveTheRow) {
    struct Case {
        float above;  // world units from the row's top up to the line's lowest edge
        float strength;
    };
    const Case cases[] = {
        {10, 1}, {Tutorials::kFadeRise, 1}, {Tutorials::kFadeRise / 2, 0.5f}, {0, 0}, {-3, 0},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Tutorials::Strength(2 + c.above, 2), c.strength) << c.above;
}

struct TutorialScroll : GameFixture {
    ember::WorldText* line() { return gm->tutorialText->GetComponent<ember::WorldText>(); }
    // Where the line's lowest edge stands above the key row's top, in world units,
    // from what the camera sees and where the row is drawn in the view.
    float LineAboveRow() {
        const ember::Rect seen = gm->gameCamera->View(1280, 720).VisibleRect(0);
        const ember::Rect row = gm->PCHud->transform()
                                    ->Find("KeysBacking")
                                    ->gameObject()
                                    ->GetComponent<ember::RectTransform>()
                                    ->rect();
        const float rowTop = seen.y + seen.h * (row.y + row.h) / ember::Canvas::kReferenceHeight;
        return gm->tutorialText->transform()->position().y - line()->WorldSize().y / 2 - rowTop;
    }
};

// Read in full at the start; never drawn over the row as the hero climbs away.
TEST_F(TutorialScroll, TheLineFadesBeforeItReachesTheKeyRow) {
    StageData d = StoryStage(3, {BlockRule(1, 1)});
    d.Level = 1;
    Start(d);
    PinHero();
    gm->PCHud->SetActive(true);
    const ember::Vec3 start = hero()->transform()->position();
    Frames(240);
    ASSERT_FALSE(line()->text.empty());
    ASSERT_GT(LineAboveRow(), Tutorials::kFadeRise) << "the line should start clear of the row";
    EXPECT_EQ(line()->color.a, 1);

    int under = 0;
    for (float rise = 0; rise < 12; rise += 0.5f) {
        PutHero(start.x, start.y + rise);
        Frames(30);
        const float above = LineAboveRow();
        if (above <= 0) {
            ++under;
            EXPECT_EQ(line()->color.a, 0) << "the line is drawn under the row " << -above << " units in";
        } else if (above >= Tutorials::kFadeRise) {
            EXPECT_EQ(line()->color.a, 1);
        }
    }
    EXPECT_GT(under, 0) << "the camera never took the line down to the row";

    // Without the row (a touch screen shows the pads instead) nothing covers it.
    gm->PCHud->SetActive(false);
    Frames(1);
    EXPECT_EQ(line()->color.a, 1);
}

// A UI rect in world units, through what the camera sees.
ember::Rect InWorld(const ember::Rect& seen, const ember::Rect& ui) {
    const float sx = seen.w / ember::Canvas::kReferenceWidth, sy = seen.h / ember::Canvas::kReferenceHeight;
    return {seen.x + ui.x * sx, seen.y + ui.y * sy, ui.w * sx, ui.h * sy};
}

bool Overlap(const ember::Rect& a, const ember::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

struct TutorialPads : TutorialScroll, ::testing::WithParamInterface<int> {};

// Once a finger has brought the pads up, the line stands in the gap between them:
// the longest first line and one with every pad shown.
TEST_P(TutorialPads, TheLineStandsBetweenTheTouchPads) {
    StageData d = StoryStage(3, {BlockRule(1, 1)});
    d.Level = GetParam();
    Start(d);
    PinHero();
    GameInput& input = GameInput::Of(*gm);
    ASSERT_NE(input.TouchPads, nullptr);
    input.TouchPads->SetActive(true);
    Frames(240);
    ASSERT_FALSE(line()->text.empty());
    const ember::Rect seen = gm->gameCamera->View(1280, 720).VisibleRect(0);
    const ember::Vec3 at = gm->tutorialText->transform()->position();
    const ember::Vec2 size = line()->WorldSize();
    const ember::Rect words{at.x - size.x / 2, at.y - size.y / 2, size.x, size.y};
    std::vector<ember::UIImage*> faces;
    input.TouchPads->GetComponentsInChildren<ember::UIImage>(faces, false);
    int pads = 0;
    for (const ember::UIImage* face : faces) {
        const std::string& name = face->gameObject()->name();
        if (name.size() < 4 || name.compare(name.size() - 4, 4, "Face") != 0) continue;
        ++pads;
        EXPECT_FALSE(Overlap(words, InWorld(seen, face->rectTransform()->rect())))
            << name << " covers the line";
    }
    EXPECT_GE(pads, 3);
}

INSTANTIATE_TEST_SUITE_P(Levels, TutorialPads, ::testing::Values(1, 4));

}  // namespace
}  // namespace emberstep::testing
