// One hero everywhere: the figure on the title, the colour window's preview and the
// ending's figure wear his colours on the same parts as he does in play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIImage.h"
#include "game/player/Player.h"
#include "game/story/Ending.h"
#include "game/world/Souls.h"
#include "tests/game/flow/GameFixture.h"

namespace emberstep::testing {
namespace {

ember::Color ImageIn(ember::GameObject* root, const char* name) {
    ember::Transform* t = root->transform()->Find(name);
    EXPECT_NE(t, nullptr) << name;
    return t ? t->gameObject()->GetComponent<ember::UIImage>()->color : ember::Color{};
}

TEST_F(GameFixture, TheTitleThePreviewAndTheEndingShowTheHeroInHisOwnColours) {
    // A colour other than the first, so that a part left in its first tint shows.
    gm->playerColorData = "Green";
    gm->SetAllColor();
    const ember::Color body = gm->player->coloredSprites.at(0)->color;
    const ember::Color cap = gm->player->Hat->color;
    ASSERT_EQ(body, gm->Green.min);
    ASSERT_EQ(cap, gm->Green.max);

    struct Figure {
        std::string name;
        ember::Color body, cap;
    };
    std::vector<Figure> figures;
    ember::GameObject* title = gm->mainMenuDidoredHat->transform()->parent()->gameObject();
    figures.push_back({"title", ImageIn(title, "Body"), ImageIn(title, "Hat")});

    gm->TotalStars = 1000;
    gm->ClickColorButton();
    figures.push_back(
        {"colour window", ImageIn(gm->ColorUI, "HeroSample"), ImageIn(gm->ColorUI, "HeroSampleHat")});

    // The stage clear brings the ending's figure in.
    gm->ClickMenuBackButton();
    Start(StoryStage(3, {BlockRule(1, 1)}));
    gm->clearSoul->SetActive(true);
    gm->clearSoul->GetComponent<Souls>()->GameClear();
    Ending* ending = nullptr;
    for (ember::GameObject* g : scene.objects())
        if (!g->destroyed() && g->activeInHierarchy())
            if (Ending* e = g->GetComponent<Ending>()) ending = e;
    ASSERT_NE(ending, nullptr);
    figures.push_back({"ending", ending->coloredSprites.at(0)->color, ending->Hat->color});

    for (const Figure& f : figures) {
        EXPECT_EQ(f.body, body) << f.name;
        EXPECT_EQ(f.cap, cap) << f.name;
    }
}

}  // namespace
}  // namespace emberstep::testing
