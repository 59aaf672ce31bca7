// With the renderer in the scene, the camera's verdict reaches each template's
// own component: what is in view is Visible (and Showed), what leaves it is not.
#include <functional>
#include <ostream>

#include "engine/audio/Mixer.h"
#include "engine/audio/Vibrator.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "game/enemies/AlienEnemy.h"
#include "game/enemies/ChaserEnemy.h"
#include "game/enemies/CloudEnemy.h"
#include "game/enemies/SparkEnemy.h"
#include "game/enemies/SpiralEnemy.h"
#include "game/enemies/SpiritEnemy.h"
#include "game/flow/GameEntry.h"
#include "game/world/Block.h"
#include "game/world/Box.h"
#include "game/world/Bullet.h"
#include "game/world/Rock.h"
#include "tests/game/flow/GameFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {

struct SeenCase {
    const char* name;
    // Takes the position as an argument because the table is built before any scene exists, while
    // the middle of the view is known only after SetUp has loaded one.
    std::function<ember::Component*(GameManager&, ember::Vec2)> spawn;
    // Visible is read through the concrete component type, which the base pointer hides; each row
    // therefore brings its own reader.
    std::function<bool(ember::Component*)> visible;
};

// Puts the case's name in failure messages. It must share a namespace with SeenCase for GoogleTest
// to find it.
void PrintTo(const SeenCase& c, std::ostream* os) {
    *os << c.name;
}

// The cast is unchecked, so T has to be the very type that the same row's spawn returns. Pairing
// Box with VisibleOf<Rock> would compile and then be undefined behaviour.
template <class T>
bool VisibleOf(ember::Component* c) {
    return static_cast<T*>(c)->Visible;
}

// To add a kind, write a spawn that finishes the object's set-up and name the matching type in
// VisibleOf. The test body needs no change.
const SeenCase kSeen[] = {
    {"Block",
     [](GameManager& g, ember::Vec2 p) {
         auto* b = g.SpawnBlock(p, 0, 1);
         b->SetBlock(1);
         return b;
     },
     VisibleOf<Block>},
    {"Box",
     [](GameManager& g, ember::Vec2 p) {
         auto* b = g.SpawnBox(p);
         b->SetBox();
         return b;
     },
     VisibleOf<Box>},
    {"Rock",
     [](GameManager& g, ember::Vec2 p) {
         auto* r = g.SpawnRock(p);
         r->SetRock();
         return r;
     },
     VisibleOf<Rock>},
    {"Bullet",
     [](GameManager& g, ember::Vec2 p) {
         auto* b = g.SpawnBullet(p);
         b->SetFire(1, 0, 30, false, nullptr, 0, b->bulletSprite);
         return b;
     },
     VisibleOf<Bullet>},
    {"Spirit",
     [](GameManager& g, ember::Vec2 p) {
         auto* e = g.SpawnSpirit(p);
         e->SetEnemy(0);
         return e;
     },
     VisibleOf<SpiritEnemy>},
    {"Spark",
     [](GameManager& g, ember::Vec2 p) {
         auto* e = g.SpawnSpark(p);
         e->SetEnemy(1);
         return e;
     },
     VisibleOf<SparkEnemy>},
    {"Alien",
     [](GameManager& g, ember::Vec2 p) {
         auto* e = g.SpawnAlien(p);
         e->SetEnemy(1);
         return e;
     },
     VisibleOf<AlienEnemy>},
    {"Chaser",
     [](GameManager& g, ember::Vec2 p) {
         auto* e = g.SpawnChaser(p);
         e->SetEnemy(5);
         return e;
     },
     VisibleOf<ChaserEnemy>},
    {"Spiral",
     [](GameManager& g, ember::Vec2 p) {
         auto* e = g.SpawnSpiral(p);
         e->SetEnemy(5);
         return e;
     },
     VisibleOf<SpiralEnemy>},
    {"Cloud",
     [](GameManager& g, ember::Vec2 p) {
         auto* e = g.SpawnCloud(p);
         e->SetEnemy(5);
         return e;
     },
     VisibleOf<CloudEnemy>},
};

// The game scene as the application builds it, drawing with the null device.
struct DrawnFixture : ::testing::Test, ::testing::WithParamInterface<SeenCase> {
    // GoogleTest builds a new fixture for each case, so every kind gets its own scene and nothing
    // spawned by one row is in view for the next.
    ember::Scene scene;
    GameManager* gm = nullptr;
    ember::Vec2 view;  // the middle of the camera's view on the plane

    // The order counts: the systems are added first, the scenes are registered before one is
    // loaded by index, and GameManager::instance is read after the load. A failed ASSERT in here
    // keeps the test body from running.
    void SetUp() override {
        ember::Log::SetQuiet(true);
        ember::MixerDef def;
        // Lets the mixer run on machines without sound hardware.
        def.device = ember::MixerDef::Device::Null;
        scene.AddSystem<ember::Mixer>(def);
        scene.AddSystem<ember::Vibrator>(false);
        scene.AddSystem<ember::Renderer>(scene);
        RegisterGameScenes(scene);
        scene.LoadSceneNow(0);
        gm = GameManager::instance;
        ASSERT_NE(gm, nullptr);
        // Out of the dead end's way, which waits at the origin.
        gm->deadEnd->SetActive(false);
        // The camera is read after these frames, so objects are placed where it stands then and
        // not where the load left it.
        Frames(2);
        ember::GameObject* cam = scene.Find("Main Camera");
        ASSERT_NE(cam, nullptr);
        // Drops the camera's z, since pieces are spawned by x and y.
        view = cam->transform()->position().xy();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kDt);
    }
};

// Checks both directions on one object, first in the middle of the view and then far outside it.
// The test never calls OnBecameVisible itself, so the flag has to come from the drawn frames.
TEST_P(DrawnFixture, TheCameraSeesTheKindThroughItsTemplate) {
    const SeenCase& c = GetParam();
    ember::Component* obj = c.spawn(*gm, view);
    // The null check covers kinds without a body on this object. Kinematic bodies ignore gravity,
    // so a rock or box does not start falling away from the spot under test.
    if (auto* rb = obj->GetComponent<ember::Rigidbody2D>())
        rb->SetBodyType(ember::RigidbodyType2D::Kinematic);
    Frames(2);
    EXPECT_TRUE(c.visible(obj)) << "in the middle of the view";
    // Moves it sideways only: with the view at x = 0 it lands at x = 500, at the same height.
    obj->transform()->SetPosition(ember::Vec3{view.x + 500, view.y, 0});
    Frames(2);
    // Bullets vanish on leaving the screen; the rest only stop being seen.
    if (obj->gameObject()->activeSelf()) {
        // Skipped for an object that has switched itself off, where the flag no longer says
        // anything about the camera.
        EXPECT_FALSE(c.visible(obj)) << "far off to the side";
    }
}

// Each row becomes a test of its own named after its kind, so a template that loses its visibility
// link is identified by the failing test's name.
INSTANTIATE_TEST_SUITE_P(Kinds, DrawnFixture, ::testing::ValuesIn(kSeen),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
