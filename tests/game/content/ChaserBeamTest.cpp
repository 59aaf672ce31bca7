// The chaser's laser as a player reads it: the beam hurts exactly where it is
// drawn, walking on when the charge begins escapes it, and the charge stands out
// from the aim line that is always shown.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemies/ChaserEnemy.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerHeartTrigger.h"
#include "tests/game/enemies/EnemyFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

bool HurtAt(ember::Scene& scene, ember::Collider2D* hurt, ember::Vec2 p) {
    std::vector<ember::Collider2D*> found;
    scene.GetSystem<ember::PhysicsWorld>()->OverlapPoint(p, {}, found);
    for (ember::Collider2D* c : found)
        if (c == hurt) return true;
    return false;
}

TEST_F(EnemyFixture, TheBeamHurtsAlongItsDrawnLineAtEveryTurnOfTheCore) {
    HeroAt(0, kClear);
    ChaserEnemy* c = gm->SpawnChaser({-10, kClear + 10});
    c->SetEnemy(5);
    c->CancelInvoke();  // no waiting to be seen: that would turn the core to the hero
    ember::GameObject* lazer = c->Lazer->gameObject();
    ember::Collider2D* hurt =
        lazer->transform()->Find("Hurt")->gameObject()->GetComponent<ember::Collider2D>();
    ASSERT_NE(hurt, nullptr);
    for (float turn : {315.0f, 0.0f, 37.0f, 90.0f, 135.0f, 222.0f, -45.0f, 300.0f}) {
        SCOPED_TRACE(turn);
        c->watchSpeed = 0;  // hold the core where it is put
        c->Core->transform()->SetRotation(turn);
        lazer->SetActive(true);
        c->Lazer->Play("Fire");
        Step();
        ASSERT_TRUE(hurt->gameObject()->activeInHierarchy());
        // Where the beam is drawn: its sprite's long side, centred on its object.
        ember::GameObject* beam = lazer->transform()->Find("Beam")->gameObject();
        const ember::Vec2 mid = beam->transform()->position().xy();
        const ember::Vec2 along = ember::mathf::Rotate({1, 0}, beam->transform()->rotation());
        const ember::Vec2 across{-along.y, along.x};
        const float half =
            beam->GetComponent<ember::SpriteRenderer>()->size.x * beam->transform()->lossyScale().x * 0.5f;
        for (float t : {-0.95f, -0.5f, 0.0f, 0.5f, 0.95f}) {
            const ember::Vec2 p = mid + along * (t * half);
            EXPECT_TRUE(HurtAt(scene, hurt, p)) << "on the drawn beam at " << t;
            EXPECT_FALSE(HurtAt(scene, hurt, p + across * 0.6f)) << "beside it at " << t;
        }
        for (float t : {-1.1f, 1.1f})
            EXPECT_FALSE(HurtAt(scene, hurt, mid + along * (t * half))) << "past its end";
    }
}

// The beam is dodged by moving: it turns after the hero slowly, so one who walks
// on when the charge begins is clear of it when it burns, while one who stands
// still is burned. (A chaser that kept up with his walk would carry its aim along
// with him, and walking would not help.)
struct DodgeCase {
    const char* name;
    float walk;  // his walking direction from the start of the charge; 0 stands still
    bool burned;
};

class ChaserDodge : public EnemyFixture, public ::testing::WithParamInterface<DodgeCase> {};

TEST_P(ChaserDodge, WalkingOnWhenTheChargeBeginsCarriesHimClear) {
    for (const float side : {-1.0f, 1.0f}) {
        SCOPED_TRACE(side < 0 ? "chaser to his left" : "chaser to his right");
        HeroAt(0, kClear);
        ember::Rigidbody2D* body = hero()->GetComponent<ember::Rigidbody2D>();
        body->SetVelocity({0, 0});
        ChaserEnemy* c = gm->SpawnChaser({side * 3, kClear - 20});
        c->SetEnemy(5);
        Frames(3 * 121);  // at its post, its aim on him
        ember::GameObject* hurt = c->Lazer->gameObject()->transform()->Find("Hurt")->gameObject();
        ember::Collider2D* heart = gm->player->heart->GetComponent<ember::Collider2D>();
        c->OnBecameVisible();
        for (int f = 0; f < 121 && !c->Lazer->IsInState("Charge"); ++f) Frames(1);
        ASSERT_TRUE(c->Lazer->IsInState("Charge"));
        body->SetVelocity({GetParam().walk * Player::defaultWalkingSpeed, 0});
        bool burned = false;
        for (int f = 0; f < 2 * 121; ++f) {
            Frames(1);
            if (!hurt->activeInHierarchy()) continue;
            const ember::Bounds2D b = heart->bounds();
            std::vector<ember::Collider2D*> found;
            scene.GetSystem<ember::PhysicsWorld>()->OverlapBox(b.center, b.size, 0, {}, found);
            for (ember::Collider2D* o : found) burned |= o->gameObject() == hurt;
        }
        EXPECT_EQ(burned, GetParam().burned);
        c->gameObject()->SetActive(false);
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, ChaserDodge,
                         ::testing::Values(DodgeCase{"StandingStill", 0, true},
                                           DodgeCase{"WalkingLeft", -1, false},
                                           DodgeCase{"WalkingRight", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Across the beam: the drawn width of a beam sprite on its turned object.
float DrawnWidth(ember::GameObject* g) {
    return g->GetComponent<ember::SpriteRenderer>()->size.y * g->transform()->lossyScale().y;
}

// The charge must read as the warning it is: plainly wider than the aim line that
// is always shown, and grown to the width that will burn by the time it burns.
TEST_F(EnemyFixture, TheChargeStandsOutFromTheAimLineAndGrowsToTheBurningWidth) {
    HeroAt(0, kClear);
    ChaserEnemy* c = gm->SpawnChaser({-10, kClear + 10});
    c->SetEnemy(5);
    c->OnBecameVisible();
    ember::GameObject* beam = c->Lazer->gameObject()->transform()->Find("Beam")->gameObject();
    ember::GameObject* hurt = c->Lazer->gameObject()->transform()->Find("Hurt")->gameObject();
    const float aim = DrawnWidth(c->LazerWarning);
    const float burn =
        hurt->GetComponent<ember::BoxCollider2D>()->size().x * hurt->transform()->lossyScale().x;
    for (int f = 0; f < 121 && !c->Lazer->IsInState("Charge"); ++f) Frames(1);
    ASSERT_TRUE(c->Lazer->IsInState("Charge"));
    float last = 0;
    while (c->Lazer->IsInState("Charge")) {
        const float w = DrawnWidth(beam);
        if (c->Lazer->stateTime() >= 0.1f) {
            EXPECT_GT(w, 1.5f * aim) << c->Lazer->stateTime() << " s into the charge";
        }
        last = w;
        Frames(1);
    }
    EXPECT_GE(last, 0.9f * burn) << "the charge ends narrower than the burn";
}

}  // namespace
