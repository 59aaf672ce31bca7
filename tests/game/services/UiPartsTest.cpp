// The small interface parts: placeholders replaced by terms, moving by events,
// and one input companion whatever happens to the scene.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/services/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/meta/LocalizationReplacer.h"
#include "game/ui/OtherManagers.h"
#include "game/ui/TransformMoveFunction.h"
#include "tests/game/services/ServicesFixture.h"

namespace emberstep::testing {
namespace {

// Checks the parts one at a time: the first two tests build a bare scene with a canvas and call
// the component directly, while the last uses the full game scene. The direct calls run no frames,
// so what is checked comes from the call itself. The companion test needs real frames and a scene
// load, because duplicates and replacements are settled there.
TEST(LocalizationReplacer, ReplacesEveryPlaceholderOnce) {
    ember::Localization::Main().Get("App_Name");
    const std::string name = ember::Localization::Main().Get("App_Name");
    struct Case {
        const char* text;
        std::vector<std::string> from, terms;
        std::string want;
    } cases[] = {
        {"Quit [App_Name]?", {"[App_Name]"}, {"App_Name"}, "Quit " + name + "?"},
        {"[A] and [A]", {"[A]"}, {"App_Name"}, name + " and " + name},
        {"nothing to change", {"[App_Name]"}, {"App_Name"}, "nothing to change"},
        // A term whose text holds its own placeholder must not be replaced forever.
        {"x", {"x"}, {"x"}, "x"},
        {"keep", {""}, {"App_Name"}, "keep"},
        {"[A]", {"[A]", "[B]"}, {"App_Name"}, name},  // lists of unequal length stop at the shorter
    };
    ember::Scene scene;
    ember::Canvas* canvas = ember::ui::CreateCanvas(scene, "C");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ember::Text* text = ember::ui::CreateText(ember::ui::Of(canvas), "T", ember::RectDef::Fill(), c.text);
        auto* replacer = text->gameObject()->AddComponent<LocalizationReplacer>();
        replacer->StringToReplace = c.from;
        replacer->LocalizationKeys = c.terms;
        // Called by hand in place of a frame, after both lists are set.
        replacer->Update();
        replacer->Update();  // a later frame changes nothing more
        EXPECT_EQ(text->text, c.want);
    }
}

TEST(TransformMoveFunction, AddMovesTheWorldPositionEvenOnAUIElement) {
    ember::Scene scene;
    ember::Canvas* canvas = ember::ui::CreateCanvas(scene, "C");
    ember::RectTransform* rt =
        ember::ui::CreateElement(ember::ui::Of(canvas), "E", ember::RectDef::Centered({10, 20}, {50, 50}));
    auto* move = rt->gameObject()->AddComponent<TransformMoveFunction>();
    move->isUIRect = true;
    // Read before the moves, so the checks below measure the change and need no knowledge of where
    // the canvas puts the element.
    const ember::Vec3 world = rt->transform()->position();
    move->AddXPos(2);
    // AddXPos shifts the world position by 2 and leaves the anchored x at 10, even with isUIRect
    // set.
    EXPECT_EQ(rt->anchoredPosition.x, 10);
    EXPECT_FLOAT_EQ(rt->transform()->position().x, world.x + 2);
    // SetYPos goes the other way for a UI element: it writes -30 to the anchored position, and the
    // world y stays as it was.
    move->SetYPos(-30);
    EXPECT_EQ(rt->anchoredPosition.y, -30);
    EXPECT_FLOAT_EQ(rt->transform()->position().y, world.y);
}

using OtherManagersTest = ServicesFixture;

TEST_F(OtherManagersTest, OneCompanionAtATime) {
    auto count = [&] {
        int n = 0;
        for (ember::GameObject* g : scene->objects())
            if (!g->destroyed() && g->GetComponent<OtherManagers>()) ++n;
        return n;
    };
    ASSERT_NE(OtherManagers::instance, nullptr);
    EXPECT_TRUE(OtherManagers::instance->StandaloneInput->activeSelf());
    EXPECT_FALSE(OtherManagers::instance->GamepadInput->activeSelf());
    OtherManagers* first = OtherManagers::instance;
    // A second companion is made on purpose. After one frame it has to be gone, with instance
    // still pointing at the first.
    scene->Instantiate(gm->otherManagers);
    Frames(1);
    EXPECT_EQ(OtherManagers::instance, first);
    EXPECT_EQ(count(), 1);
    // Loading the scene again must neither lose the companion nor leave two. Whether it is the
    // same object is left open here.
    scene->LoadSceneNow(0);
    EXPECT_NE(OtherManagers::instance, nullptr);
    EXPECT_EQ(count(), 1);
}

}  // namespace
}  // namespace emberstep::testing
