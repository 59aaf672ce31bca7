// A stage button's star row: its empty slots show while the stage is open, and
// go while the padlock stands in their place on a locked one.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/UIImage.h"
#include "game/flow/Chapters.h"
#include "game/flow/Stages.h"
#include "tests/game/flow/GameFixture.h"

namespace emberstep::testing {
namespace {

// Whether `g` is drawn once its button is: it and every parent up to the button are active.
bool ShownOn(const ember::GameObject* g, const ember::GameObject* button) {
    for (const ember::Transform* t = g->transform(); t; t = t->parent()) {
        if (t->gameObject() == button) return true;
        if (!t->gameObject()->activeSelf()) return false;
    }
    return false;
}

// The star images (slots and lit stars) a button shows.
int StarsShown(const Stages& s) {
    std::vector<ember::UIImage*> images;
    s.StageImage->GetComponentsInChildren<ember::UIImage>(images, true);
    int shown = 0;
    for (const ember::UIImage* i : images)
        if (i->gameObject()->name().rfind("Star", 0) == 0 && ShownOn(i->gameObject(), s.StageImage)) ++shown;
    return shown;
}

struct StageButtonStars : GameFixture {};

// Stages 1 to 3 open, the first with two stars: the open ones show their three
// slots (and the earned stars over them), the locked ones no star at all, in
// every chapter, bonus and boss stages among them.
TEST_F(StageButtonStars, ALockedStageShowsThePadlockWithoutStarSlots) {
    gm->stageData = 3;
    gm->starDatas[0] = 2;
    int locked = 0, open = 0;
    for (Chapters* c : gm->Chapters)
        for (Stages* s : c->Stages) {
            s->SetStage();
            SCOPED_TRACE(s->StageImage->name());
            ASSERT_EQ(s->Lock->activeSelf(), s->Locked);
            if (s->Locked) {
                ++locked;
                EXPECT_EQ(StarsShown(*s), 0);
            } else {
                ++open;
                EXPECT_EQ(StarsShown(*s), s->Level == 1 ? 3 + 2 : 3);
            }
        }
    EXPECT_EQ(open, 3);
    EXPECT_GT(locked, 40);
    // Opened later, the slots come back.
    gm->stageData = 45;
    for (Chapters* c : gm->Chapters)
        for (Stages* s : c->Stages) {
            s->SetStage();
            EXPECT_EQ(StarsShown(*s), s->Level == 1 ? 5 : 3) << s->StageImage->name();
        }
}

}  // namespace
}  // namespace emberstep::testing
