// Where an elite that shoots waits beside and above the hero, it must be in the
// player's view: he has to see what is about to burn or shower him, not only a
// laser's line or a ring of shots coming in from past the screen's corner.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "game/enemies/ChaserEnemy.h"
#include "game/enemies/SpiralEnemy.h"
#include "game/flow/GameManager.h"
#include "game/world/FollowingCamera.h"
#include "tests/game/enemies/EnemyFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

struct PostCase {
    const char* name;
    EliteEnemy* (*spawn)(GameManager&, ember::Vec2);
};

// The chaser's aim line and beam run off the screen by design.
bool Beam(EliteEnemy* e, ember::GameObject* g) {
    auto* c = dynamic_cast<ChaserEnemy*>(e);
    if (!c) return false;
    for (ember::Transform* t = g->transform(); t; t = t->parent())
        if (t->gameObject() == c->LazerWarning || t->gameObject() == c->Lazer->gameObject()) return true;
    return false;
}

class ElitePost : public EnemyFixture, public ::testing::WithParamInterface<PostCase> {};

TEST_P(ElitePost, ItWaitsWhereThePlayerSeesIt) {
    // A climbing stage under way, so the camera frames the hero as in play.
    Start(StoryStage(1, {BlockRule(1, 100)}));
    HeroAt(0, kClear);
    FollowingCamera* rig = gm->mainCamera;
    rig->FocusCamera();
    ember::Camera* camera = rig->mainCam->gameObject()->GetComponent<ember::Camera>();
    for (const float side : {-1.0f, 1.0f}) {
        SCOPED_TRACE(side < 0 ? "to his left" : "to his right");
        EliteEnemy* e = GetParam().spawn(*gm, {side * 3, kClear - 20});
        ASSERT_NE(e, nullptr);
        e->SetEnemy(5);
        Frames(5 * 121);
        const ember::Rect view = camera->View(1280, 720).VisibleRect(0);
        std::vector<ember::Drawable*> parts;
        e->gameObject()->GetComponentsInChildren(parts, false);
        int drawn = 0;
        for (ember::Drawable* d : parts) {
            if (Beam(e, d->gameObject())) continue;
            ember::WorldBounds b;
            if (!d->GetWorldBounds(b)) continue;
            ++drawn;
            EXPECT_GE(b.rect.x, view.x) << d->gameObject()->name();
            EXPECT_LE(b.rect.x + b.rect.w, view.x + view.w) << d->gameObject()->name();
            EXPECT_GE(b.rect.y, view.y) << d->gameObject()->name();
            EXPECT_LE(b.rect.y + b.rect.h, view.y + view.h) << d->gameObject()->name();
        }
        EXPECT_GT(drawn, 2);
        e->gameObject()->SetActive(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ElitePost,
                         ::testing::Values(PostCase{"Chaser",
                                                    [](GameManager& gm, ember::Vec2 at) -> EliteEnemy* {
                                                        return gm.SpawnChaser(at);
                                                    }},
                                           PostCase{"Spiral",
                                                    [](GameManager& gm, ember::Vec2 at) -> EliteEnemy* {
                                                        return gm.SpawnSpiral(at);
                                                    }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
