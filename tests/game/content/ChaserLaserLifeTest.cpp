// A chaser switched off in the middle of a sweep (killed, or the run torn down)
// must come back with a laser that charges before it hurts.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/enemies/ChaserEnemy.h"
#include "tests/game/enemies/EnemyFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

struct CutCase {
    const char* name;
    const char* cutIn;  // the laser's state when the chaser is switched off
    float after;        // seconds into that state
};

class ChaserCutShort : public EnemyFixture, public ::testing::WithParamInterface<CutCase> {};

TEST_P(ChaserCutShort, TheNextLifeChargesBeforeTheBeamHurts) {
    HeroAt(0, kClear);
    ChaserEnemy* c = gm->SpawnChaser({-10, kClear + 10});
    c->SetEnemy(5);
    c->OnBecameVisible();
    ember::GameObject* hurt = c->Lazer->gameObject()->transform()->Find("Hurt")->gameObject();
    int f = 0;
    while (!(c->Lazer->IsInState(GetParam().cutIn) && c->Lazer->stateTime() >= GetParam().after) &&
           f++ < 4 * 121)
        Frames(1);
    ASSERT_EQ(c->Lazer->currentStateName(), GetParam().cutIn);
    c->gameObject()->SetActive(false);

    ChaserEnemy* again = gm->SpawnChaser({-10, kClear + 10});
    ASSERT_EQ(again, c) << "one chaser per run, reused";
    again->SetEnemy(5);
    again->OnBecameVisible();
    // Its first sweep starts at once once seen: the beam must stay harmless
    // through the whole charge, however the last life ended.
    for (int k = 0; k < int(0.65f * 121); ++k) {
        Frames(1);
        ASSERT_FALSE(hurt->activeInHierarchy()) << "frame " << k << " in " << c->Lazer->currentStateName();
    }
}

INSTANTIATE_TEST_SUITE_P(States, ChaserCutShort,
                         ::testing::Values(CutCase{"LateInTheCharge", "Charge", 0.6f},
                                           CutCase{"InTheBeam", "Fire", 0.05f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
