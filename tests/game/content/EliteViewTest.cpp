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

class ElitePost : public EnemyFixture, public ::testing::WithParamInterface<PostCase> {
protected:
    void SetUp() override {
        EnemyFixture::SetUp();
        // A climbing stage under way, so the camera frames the hero as in play.
        Start(StoryStage(1, {BlockRule(1, 100)}));
        HeroAt(0, kClear);
        rig = gm->mainCamera;
        rig->FocusCamera();
        camera = rig->mainCam->gameObject()->GetComponent<ember::Camera>();
    }

    // Every drawn part of `g` lies inside the window's view and, for the elite's
    // own parts, below the band at the top where the HUD sits (the hero's face, his
    // hearts and gems, the stage's name and the pause button), so its health bar is
    // not read as one of the HUD's.
    int ExpectInView(ember::GameObject* g, EliteEnemy* owner, bool clearOfHud) {
        const ember::Rect view = camera->View(1280, 720).VisibleRect(0);
        const float hudBottom = view.y + view.h * (1 - kHudBand);
        std::vector<ember::Drawable*> parts;
        g->GetComponentsInChildren(parts, false);
        int drawn = 0;
        for (ember::Drawable* d : parts) {
            if (Beam(owner, d->gameObject())) continue;
            ember::WorldBounds b;
            if (!d->GetWorldBounds(b)) continue;
            ++drawn;
            EXPECT_GE(b.rect.x, view.x) << d->gameObject()->name();
            EXPECT_LE(b.rect.x + b.rect.w, view.x + view.w) << d->gameObject()->name();
            EXPECT_GE(b.rect.y, view.y) << d->gameObject()->name();
            EXPECT_LE(b.rect.y + b.rect.h, clearOfHud ? hudBottom : view.y + view.h)
                << d->gameObject()->name();
        }
        return drawn;
    }
    void ExpectInView(EliteEnemy* e) { EXPECT_GT(ExpectInView(e->gameObject(), e, true), 2); }

    // The HUD's top row takes about a fifth of the window's height.
    static constexpr float kHudBand = 0.2f;
    FollowingCamera* rig = nullptr;
    ember::Camera* camera = nullptr;
};

TEST_P(ElitePost, ItWaitsWhereThePlayerSeesIt) {
    for (const float side : {-1.0f, 1.0f}) {
        SCOPED_TRACE(side < 0 ? "to his left" : "to his right");
        EliteEnemy* e = GetParam().spawn(*gm, {side * 3, kClear - 20});
        ASSERT_NE(e, nullptr);
        e->SetEnemy(5);
        Frames(5 * 121);
        ExpectInView(e);
        e->gameObject()->SetActive(false);
    }
}

// Walking on, the hero leaves the elite trailing behind its post while the camera
// lets him cross its dead zone before it follows: the elite must not slide off the
// screen's edge, where a ring would come in half unseen.
TEST_P(ElitePost, ItStaysInViewWhileHeWalksAwayFromIt) {
    for (const float side : {-1.0f, 1.0f}) {
        SCOPED_TRACE(side < 0 ? "it on his left" : "it on his right");
        HeroAt(0, kClear);
        rig->FocusCamera();
        EliteEnemy* e = GetParam().spawn(*gm, {side * 3, kClear - 20});
        ASSERT_NE(e, nullptr);
        e->SetEnemy(5);
        Frames(5 * 121);
        // The camera keeps up from 6 units a second; the hero walks at about that
        // for two seconds.
        float x = 0;
        for (int f = 0; f < 2 * 121; ++f) {
            x -= side * 6.0f / 121;
            PutHero(x, kClear);
            Frames(1);
        }
        ExpectInView(e);
        // A ring fired now is seen whole as it leaves the spiral.
        if (auto* spiral = dynamic_cast<SpiralEnemy*>(e)) {
            spiral->Attack();
            Frames(1);
            const std::vector<Bullet*> ring = Shots();
            ASSERT_FALSE(ring.empty());
            for (Bullet* shot : ring) ExpectInView(shot->gameObject(), e, false);
            for (Bullet* shot : ring) shot->gameObject()->SetActive(false);
        }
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
