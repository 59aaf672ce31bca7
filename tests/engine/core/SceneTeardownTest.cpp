// Tearing objects down: which systems hear of it, what a whole-scene clear leaves
// behind, and the bookkeeping (calls, window lists, object memory) that lets a
// crowded scene go in one pass.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "tests/engine/physics/PhysicsTestScene.h"
#include "tests/engine/ui/UITestScene.h"

using namespace ember;

namespace {

constexpr float kDt = 1.0f / 121.0f;

// Hears every destroy hook a system can get and watches the objects it is told to.
struct Watcher : SceneSystem {
    // Names are kept in the order the hooks arrive, so the tests can check order as well as
    // presence.
    std::vector<std::string> destroyed;
    int clearing = 0, cleared = 0;
    void OnObjectDestroyed(GameObject& g) override { destroyed.push_back(g.name()); }
    void OnSceneClearing(Scene&) override { ++clearing; }
    void OnSceneCleared(Scene&) override { ++cleared; }
};

TEST(SceneTeardown, ASystemHearsOnlyOfTheObjectsItWatchesAndAClearTellsItOnce) {
    Scene scene;
    Watcher* first = scene.AddSystem<Watcher>();
    Watcher* second = scene.AddSystem<Watcher>();
    GameObject* parent = scene.CreateObject("parent");
    GameObject* child = scene.CreateObject("child", parent->transform());
    GameObject* plain = scene.CreateObject("plain");
    GameObject* other = scene.CreateObject("other");
    Scene::WatchDestroy(*parent, *first);
    Scene::WatchDestroy(*child, *first);
    Scene::WatchDestroy(*other, *second);

    // Destroy only marks the objects; the hooks are heard by the end of the Frame call below.
    // Nobody watches plain, so its name must not turn up, and the child is reported before its
    // parent.
    scene.Destroy(parent);
    scene.Destroy(plain);
    scene.Frame(kDt);
    EXPECT_EQ(first->destroyed, (std::vector<std::string>{"child", "parent"}));
    EXPECT_TRUE(second->destroyed.empty());

    GameObject* kept = scene.CreateObject("kept");
    Scene::WatchDestroy(*kept, *first);
    scene.Clear();
    EXPECT_EQ(first->destroyed, (std::vector<std::string>{"child", "parent"}))
        << "a clear lets go of everything at once";
    EXPECT_TRUE(second->destroyed.empty());
    EXPECT_EQ(first->clearing, 1);
    EXPECT_EQ(first->cleared, 1);
    EXPECT_TRUE(scene.objects().empty());
}

// What a hook of the teardown finds of its body and of the world, kept outside the
// probe: the clear frees the probe itself.
struct TeardownSeen {
    Vec2 velocity{};
    Collider2D* found = nullptr;
    bool ran = false;
};
struct TeardownProbe : Component {
    Rigidbody2D* body = nullptr;
    PhysicsWorld* world = nullptr;
    Vec2 probeAt{};
    TeardownSeen* seen = nullptr;
    void OnDisable() override {
        // The hook can also run on a probe that was never filled in, so it does nothing until both
        // pointers are set.
        if (!world || !seen) return;
        seen->ran = true;
        // This reads through the body during the clear, so the Rigidbody2D must still exist when
        // the disable hooks run, even though the world has already let go of its shapes.
        seen->velocity = body->velocity();
        seen->found = world->OverlapPoint(probeAt);
    }
};

TEST(SceneTeardown, AClearKeepsEachBodysVelocityAndItsHooksSeeAnEmptyWorld) {
    Scene scene;
    auto* world = scene.AddSystem<PhysicsWorld>();
    test::Thing ball = test::Make(scene, {.name = "ball",
                                          .position = {0, 10},
                                          .circle = true,
                                          .body = RigidbodyType2D::Dynamic,
                                          .gravityScale = 1});
    auto* probe = ball.go->AddComponent<TeardownProbe>();
    test::Make(scene, {.name = "wall", .position = {5, 0}});  // made after the ball: still there before
    test::Steps(scene, 20);
    const Vec2 before = ball.body->velocity();
    // The ball must be falling fast by now; a velocity near zero would let a clear that resets it
    // pass unnoticed.
    ASSERT_LT(before.y, -1.0f);
    // The probe holds a pointer to this local, which goes out of scope before the scene does.
    // Clear runs the hook and frees the probe while it is still alive.
    TeardownSeen seen;
    probe->body = ball.body;
    probe->world = world;
    probe->probeAt = {5, 0};
    probe->seen = &seen;

    scene.Clear();
    ASSERT_TRUE(seen.ran);
    // The comparison is exact because the velocity has to be carried over as it was, not worked
    // out again.
    EXPECT_EQ(seen.velocity.x, before.x);
    EXPECT_EQ(seen.velocity.y, before.y);
    // The wall stands at the probed point, so finding nothing there shows it left the world before
    // the hook ran.
    EXPECT_EQ(seen.found, nullptr);
    EXPECT_EQ(world->bodyCount(), 0);
}

// A stack of boxes falling on a floor, and an object whose teardown hook builds a
// body into the world while the scene is being cleared.
struct BuildsWhenDisabled : Component {
    bool armed = false;
    void OnDisable() override {
        // The flag is off by default, so only a builder that BuildPile has armed adds a body. It
        // does so in the middle of the clear, when the world is being emptied.
        if (armed) test::Make(scene(), {.name = "late", .body = RigidbodyType2D::Dynamic});
    }
};

// The floor's top lies at y = 0. The boxes start 1.1 apart in height and shift by 0.3 sideways in
// turn, so they land on each other off-centre and their final poses depend on how the contacts are
// solved.
void BuildPile(Scene& s) {
    test::Make(s, {.name = "floor", .position = {0, -0.5f}, .size = {20, 1}});
    for (int i = 0; i < 6; ++i)
        test::Make(s, {.name = "box" + std::to_string(i),
                       .position = {0.3f * float(i % 2), 1.0f + 1.1f * float(i)},
                       .body = RigidbodyType2D::Dynamic,
                       .gravityScale = 1});
    s.CreateObject("builder")->AddComponent<BuildsWhenDisabled>()->armed = true;
}

std::vector<Vec3> PilePoses(Scene& s) {
    std::vector<Vec3> out;
    // Positions come out in the scene's object order, and the test pairs them by index, so both
    // scenes must list their boxes in the same order. The name prefix leaves out the floor, the
    // builder and the late body.
    for (GameObject* g : s.objects())
        if (g->name().rfind("box", 0) == 0) out.push_back(g->transform()->position());
    return out;
}

TEST(SceneTeardown, AScenePlayedAfterAClearPlaysAsInANewScene) {
    Scene fresh;
    fresh.AddSystem<PhysicsWorld>();
    BuildPile(fresh);
    test::Steps(fresh, 150);

    Scene reused;
    reused.AddSystem<PhysicsWorld>();
    BuildPile(reused);
    // Forty steps put the first pile in motion before the clear, so there is physics state that
    // could leak into the second.
    test::Steps(reused, 40);
    reused.Clear();
    BuildPile(reused);
    test::Steps(reused, 150);

    const std::vector<Vec3> a = PilePoses(fresh), b = PilePoses(reused);
    ASSERT_EQ(a.size(), 6u);
    ASSERT_EQ(b.size(), 6u);
    for (size_t i = 0; i < a.size(); ++i) {
        // Equality is exact: contacts, ordering or other state left from before the clear could
        // change a rounding step, and 150 steps of stacking would make that visible.
        EXPECT_EQ(a[i].x, b[i].x) << i;
        EXPECT_EQ(a[i].y, b[i].y) << i;
    }
}

struct Caller : Component {
    Caller() {
        // Invoke finds a method by the name bound here. The bodies are empty because the test
        // looks only at which calls are still scheduled.
        Bind("Step", &Caller::Step);
        Bind("Tick", &Caller::Tick);
    }
    void Step() {}
    void Tick() {}
};

// Calls of one component among other components' calls, scheduled interleaved.
TEST(SceneTeardown, CancellingFindsOneComponentsCallsAmongOthers) {
    struct Case {
        const char* name;
        bool firstCallRuns;  // the component's oldest call runs before the cancel
        const char* cancel;  // nullptr: every call
        bool stepLeft, tickLeft;
    };
    const Case cases[] = {
        {"one call by name", false, "Tick", true, false},
        {"every call", false, nullptr, false, false},
        {"after its oldest call ran", true, "Tick", true, false},
        {"every call after its oldest ran", true, nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        auto* a = scene.CreateObject("a")->AddComponent<Caller>();
        auto* b = scene.CreateObject("b")->AddComponent<Caller>();
        auto* z = scene.CreateObject("z")->AddComponent<Caller>();
        // With a delay of 0.001 s the call is due in the first frame, which lasts about 0.008 s;
        // otherwise it waits 5 s and stays pending throughout.
        a->Invoke("Step", c.firstCallRuns ? 0.001f : 5.0f);
        b->InvokeRepeating("Tick", 5, 1);
        a->InvokeRepeating("Tick", 5, 1);
        z->Invoke("Step", 5);
        a->Invoke("Step", 5);
        b->Invoke("Step", 5);
        scene.Frame(kDt);
        scene.Frame(kDt);
        // This holds in all cases: if the first Step call has run, the one scheduled later at 5 s
        // is still waiting.
        EXPECT_TRUE(a->IsInvoking("Step"));
        if (c.cancel)
            a->CancelInvoke(c.cancel);
        else
            a->CancelInvoke();
        EXPECT_EQ(a->IsInvoking("Step"), c.stepLeft);
        EXPECT_EQ(a->IsInvoking("Tick"), c.tickLeft);
        EXPECT_EQ(a->IsInvoking(), c.stepLeft || c.tickLeft);
        // The other components use the same method names, so a cancel that matched by name alone
        // would fail here.
        EXPECT_TRUE(b->IsInvoking("Tick"));
        EXPECT_TRUE(b->IsInvoking("Step"));
        EXPECT_TRUE(z->IsInvoking("Step"));
        // Calls made after all were cancelled are found again.
        a->CancelInvoke();
        a->Invoke("Tick", 1);
        EXPECT_TRUE(a->IsInvoking("Tick"));
        EXPECT_FALSE(a->IsInvoking("Step"));
    }
}

// Components of several sizes, one over-aligned, made, freed and made again: each
// keeps its own bytes and its alignment.
template <size_t N>
struct Payload : Component {
    std::array<uint8_t, N> bytes{};
    void Fill(uint8_t v) { bytes.fill(v); }
    bool Holds(uint8_t v) const {
        for (uint8_t b : bytes)
            if (b != v) return false;
        return true;
    }
};
// Its 64-byte alignment is stricter than ordinary allocation promises, so the object memory has to
// honour it.
struct alignas(64) Aligned : Payload<40> {};

TEST(SceneTeardown, ObjectsAndComponentsFreedAndMadeAgainKeepTheirOwnMemory) {
    Scene scene;
    struct Made {
        GameObject* go;
        std::vector<std::pair<Component*, uint8_t>> parts;
    };
    std::vector<Made> made;
    auto make = [&](int i) {
        Made m{scene.CreateObject("o" + std::to_string(i)), {}};
        // The fill byte differs between neighbouring objects and repeats only after 256 of them,
        // so a component that overlaps a neighbour's memory shows up as a wrong byte.
        const uint8_t v = uint8_t(i * 7 + 1);
        auto add = [&](auto* p) {
            p->Fill(v);
            m.parts.push_back({p, v});
        };
        add(m.go->AddComponent<Payload<1>>());
        add(m.go->AddComponent<Payload<17>>());
        add(m.go->AddComponent<Payload<200>>());
        add(m.go->AddComponent<Payload<2000>>());  // beyond the largest block
        // Must stay the last one added: the alignment check below takes the last entry of parts.
        add(m.go->AddComponent<Aligned>());
        made.push_back(m);
    };
    auto holds = [](const Component* c, uint8_t v) {
        // The stored pointers have the base type, so the casts look for the real size before
        // reading bytes. A component of no listed type counts as a failure.
        if (auto* p = dynamic_cast<const Aligned*>(c)) return p->Holds(v);
        if (auto* p = dynamic_cast<const Payload<1>*>(c)) return p->Holds(v);
        if (auto* p = dynamic_cast<const Payload<17>*>(c)) return p->Holds(v);
        if (auto* p = dynamic_cast<const Payload<200>*>(c)) return p->Holds(v);
        if (auto* p = dynamic_cast<const Payload<2000>*>(c)) return p->Holds(v);
        return false;
    };
    for (int i = 0; i < 300; ++i) make(i);
    // Freeing every second object leaves 150 gaps between live neighbours. The 200 made afterwards
    // can reuse those gaps but also need more room.
    for (size_t i = 0; i < made.size(); i += 2) scene.DestroyImmediate(made[i].go);
    std::vector<Made> kept;
    // The even entries now point to freed objects, so only the odd ones may be carried on to the
    // checks.
    for (size_t i = 1; i < made.size(); i += 2) kept.push_back(made[i]);
    made = kept;
    for (int i = 300; i < 500; ++i) make(i);
    for (const Made& m : made) {
        for (const auto& [c, v] : m.parts) {
            EXPECT_TRUE(holds(c, v)) << m.go->name();
            EXPECT_EQ(c->gameObject(), m.go);
        }
        EXPECT_EQ(reinterpret_cast<uintptr_t>(m.parts.back().first) % 64, 0u);
    }
}

TEST(SceneTeardown, AWindowFreedBetweenTwoLookupsIsNotListed) {
    uitest::UIScene s;
    UIWindows& w = s.events->windows();
    UIWindow* gone = ui::CreateWindow(s.root(), "ResultUI", RectDef::Fill(), UIPalette::kPanel, true);
    ui::CreateWindow(s.root(), "PauseUI", RectDef::Fill(), UIPalette::kPanel, true);
    std::vector<std::string> names;
    // This first lookup matters: it lets any list kept between lookups fill up while both windows
    // exist, so the second lookup can show whether a stale one is used.
    w.ShownNames(names);
    ASSERT_EQ(names, (std::vector<std::string>{"ResultUI", "PauseUI"}));

    // As many objects made again as went, so the scene's count alone cannot tell.
    const size_t count = s.scene.objects().size();
    // The window is freed at once, without waiting for a frame, so gone must not be used after
    // this line.
    s.scene.DestroyImmediate(gone->gameObject());
    while (s.scene.objects().size() < count) s.scene.CreateObject("filler");
    w.ShownNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"PauseUI"}));
}

}  // namespace
