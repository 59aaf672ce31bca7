// The tutorial line of a stage is read while the hero starts out; as the camera
// climbs past it, it fades before it can slide under the key row at the bottom.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/WorldText.h"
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

}  // namespace
}  // namespace emberstep::testing
