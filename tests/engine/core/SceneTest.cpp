/*
 * Checks when a scene runs component hooks and when it frees objects, by letting components append
 * lines to one shared log and comparing it with an exact expected list. The fixture empties the
 * log before each test, and tests that build objects by hand empty it again, so that only the
 * hooks of the step under test remain. Time moves only when a test calls scene.Frame, which is
 * where Start, Update, deferred destroys and deferred loads show up. Other tests compare the
 * object list, world poses, tag lookups and dump writers after the same kinds of step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

#include <nlohmann/json.hpp>

using namespace ember;

namespace {

// One list for all components, so hooks of different objects land in a single sequence whose order
// can be compared.
std::vector<std::string> gLog;

// Tags every hook with the id, so a log line tells which component ran and its position tells
// when. Setup is not a hook: a test calls it by hand to mark a moment between two engine steps.
struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string i = "r") : id(std::move(i)) {}
    void Awake() override { gLog.push_back(id + ".Awake"); }
    void OnEnable() override { gLog.push_back(id + ".OnEnable"); }
    void Start() override { gLog.push_back(id + ".Start"); }
    void Update() override { gLog.push_back(id + ".Update"); }
    void LateUpdate() override { gLog.push_back(id + ".LateUpdate"); }
    void OnDisable() override { gLog.push_back(id + ".OnDisable"); }
    void OnDestroy() override { gLog.push_back(id + ".OnDestroy"); }
    void Setup() { gLog.push_back(id + ".Setup"); }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { gLog.clear(); }
    Scene scene;
    static constexpr float kDt = 1.0f / 121.0f;
};

TEST_F(SceneTest, SpawnSetupRunsBeforeStartAndStartBeforeUpdate) {
    Template tpl = [](Scene& s) {
        auto* g = s.CreateObject("thing");
        g->AddComponent<Recorder>("a");
        return g;
    };
    GameObject* g = scene.Instantiate(tpl, {1, 2, 0});
    // Called between Instantiate and the first Frame: its line must follow Awake and OnEnable,
    // which ran inside Instantiate, and precede Start, which waits for the frame.
    g->GetComponent<Recorder>()->Setup();
    EXPECT_EQ(g->transform()->position(), Vec3(1, 2, 0));
    scene.Frame(kDt);
    std::vector<std::string> expected{"a.Awake", "a.OnEnable", "a.Setup",
                                      "a.Start", "a.Update",   "a.LateUpdate"};
    EXPECT_EQ(gLog, expected);
}

TEST_F(SceneTest, TemplateFieldsAreWiredBeforeAwake) {
    // Awake copies the field as it finds it: 7 if Awake waits until the template has returned, 0
    // if it ran inside AddComponent before the assignment, and -1 if it never ran.
    struct Wired : Component {
        int value = 0;
        int seenInAwake = -1;
        void Awake() override { seenInAwake = value; }
    };
    GameObject* g = scene.Instantiate([](Scene& s) {
        auto* o = s.CreateObject("w");
        o->AddComponent<Wired>()->value = 7;
        return o;
    });
    EXPECT_EQ(g->GetComponent<Wired>()->seenInAwake, 7);
}

TEST_F(SceneTest, SetActiveRunsHooksImmediatelyThroughTheHierarchy) {
    auto* parent = scene.CreateObject("p");
    parent->AddComponent<Recorder>("p");
    auto* child = scene.CreateObject("c", parent->transform());
    child->AddComponent<Recorder>("c");
    // Objects made outside a template awake and enable as they are built, so those lines are
    // dropped here.
    gLog.clear();
    parent->SetActive(false);
    EXPECT_EQ(gLog, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    gLog.clear();
    child->SetActive(false);  // already inactive through the parent: no hooks
    // The child's own flag is off by now, so switching the parent on reaches only "p". The child
    // needs its own SetActive(true) before its OnEnable runs.
    parent->SetActive(true);
    EXPECT_EQ(gLog, (std::vector<std::string>{"p.OnEnable"}));
    gLog.clear();
    child->SetActive(true);
    EXPECT_EQ(gLog, (std::vector<std::string>{"c.OnEnable"}));
}

TEST_F(SceneTest, InactiveObjectAwakesOnFirstActivationAndStartsOnce) {
    GameObject* g = scene.Instantiate([](Scene& s) {
        auto* o = s.CreateObject("o");
        // Switched off before the component is added, which holds back Awake as well as OnEnable:
        // the log is still empty after Instantiate.
        o->SetActive(false);
        o->AddComponent<Recorder>("o");
        return o;
    });
    EXPECT_TRUE(gLog.empty());
    g->SetActive(true);
    scene.Frame(kDt);
    // The second activation logs OnEnable alone. Awake and Start happen once per component, so the
    // next frame goes straight to Update.
    g->SetActive(false);
    g->SetActive(true);
    scene.Frame(kDt);
    std::vector<std::string> expected{"o.Awake",     "o.OnEnable", "o.Start",  "o.Update",    "o.LateUpdate",
                                      "o.OnDisable", "o.OnEnable", "o.Update", "o.LateUpdate"};
    EXPECT_EQ(gLog, expected);
}

TEST_F(SceneTest, DestroyIsDeferredToTheEndOfTheFrame) {
    // Keeps working after asking for its own destruction, which holds only if the object stays
    // alive until the frame ends.
    struct SelfDestroy : Component {
        void Update() override {
            scene().Destroy(gameObject());
            gLog.push_back("still here");
        }
        void OnDestroy() override { gLog.push_back("destroyed"); }
    };
    auto* g = scene.CreateObject("x");
    g->AddComponent<SelfDestroy>();
    auto* child = scene.CreateObject("child", g->transform());
    child->AddComponent<Recorder>("child");
    gLog.clear();
    scene.Frame(kDt);
    EXPECT_EQ(scene.objects().size(), 0u);
    // The child's Start comes before the parent's Update, so starts are done ahead of the update
    // pass. The child still gets Update and LateUpdate although its parent is already marked, and
    // at teardown it is destroyed before the parent.
    std::vector<std::string> expected{"child.Start",      "still here",      "child.Update",
                                      "child.LateUpdate", "child.OnDisable", "child.OnDestroy",
                                      "destroyed"};
    EXPECT_EQ(gLog, expected);
}

TEST_F(SceneTest, ParentHooksStillReachChildrenWhileTheHierarchyIsFreed) {
    // Reaches into a child from its own OnDisable, so during a clear the child must still be
    // allocated and active when the parent's hook runs.
    struct Owner : Component {
        GameObject* laser = nullptr;
        void OnDisable() override {
            gLog.push_back(std::string("laser ") + (laser->activeSelf() ? "on" : "off"));
            laser->SetActive(false);
        }
    };
    auto* g = scene.CreateObject("chaser");
    auto* owner = g->AddComponent<Owner>();
    owner->laser = scene.CreateObject("laser", g->transform());
    owner->laser->AddComponent<Recorder>("laser");
    gLog.clear();
    scene.Clear();  // a scene reload frees everything at once
    // "laser.OnDisable" comes from the SetActive call in the owner's hook. The laser is inactive
    // after that, so its own teardown adds only OnDestroy and no second OnDisable.
    EXPECT_EQ(gLog, (std::vector<std::string>{"laser on", "laser.OnDisable", "laser.OnDestroy"}));
    EXPECT_TRUE(scene.objects().empty());
}

TEST_F(SceneTest, TransformParentingMirrorsAndRotates) {
    auto* parent = scene.CreateObject("p");
    parent->transform()->SetPosition(Vec3{10, 0, 0});
    parent->transform()->SetLocalScale({-1, 1, 1});
    auto* child = scene.CreateObject("c", parent->transform());
    child->transform()->SetLocalPosition({2, 1, 0});
    // The mirrored parent turns the local x of 2 into -2, so 10 - 2 = 8, while y stays 1.
    EXPECT_FLOAT_EQ(child->transform()->position().x, 8);
    EXPECT_FLOAT_EQ(child->transform()->position().y, 1);
    parent->transform()->SetLocalScale({1, 1, 1});
    parent->transform()->SetRotation(90);
    // Unmirrored and turned by 90 degrees, the local offset (2, 1) becomes (-1, 2). Added to the
    // parent's (10, 0) this gives (9, 2).
    Vec3 p = child->transform()->position();
    EXPECT_NEAR(p.x, 9, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_NEAR(child->transform()->rotation(), 90, 1e-5);
    // Reparenting keeps the world pose.
    child->transform()->SetParent(nullptr);
    EXPECT_NEAR(child->transform()->position().x, 9, 1e-5);
    EXPECT_NEAR(child->transform()->rotation(), 90, 1e-5);
}

TEST_F(SceneTest, SceneReloadRebuildsEverything) {
    int builds = 0;
    scene.RegisterSceneBuilder(0, [&](Scene& s) {
        ++builds;
        s.CreateObject("root")->AddComponent<Recorder>("root");
    });
    scene.LoadSceneNow(0);
    // Lets the first root get its Start now, so that a Start in the later log could only come from
    // the rebuilt one.
    scene.Frame(kDt);
    scene.LoadScene(0);  // deferred to the end of the frame
    gLog.clear();
    scene.Frame(kDt);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(scene.objects().size(), 1u);
    // The old root finishes its whole frame before it is torn down, and the new one awakes within
    // the same frame. The new root has no Start yet, since that waits for the next frame.
    std::vector<std::string> expected{"root.Update",    "root.LateUpdate", "root.OnDisable",
                                      "root.OnDestroy", "root.Awake",      "root.OnEnable"};
    EXPECT_EQ(gLog, expected);
}

TEST_F(SceneTest, FindAndCountByTagSeeOnlyActiveObjects) {
    for (int i = 0; i < 3; ++i) scene.CreateObject("e" + std::to_string(i))->SetTag("Enemy");
    // Index 1 is "e1" because the list keeps creation order. It keeps its tag, yet of three tagged
    // objects only two are counted.
    scene.objects()[1]->SetActive(false);
    EXPECT_EQ(scene.CountActiveWithTag("Enemy"), 2);
    EXPECT_EQ(scene.Find("e1"), nullptr);
    EXPECT_EQ(scene.Find("e2")->name(), "e2");
}

TEST_F(SceneTest, DumpWritersOwnedByAComponentGoWithIt) {
    int sceneWide = 0, owned = 0;
    // Registered without an owner and outside the builder, so it stays through every reload below.
    scene.AddDumper([&](nlohmann::json&) { ++sceneWide; });
    scene.RegisterSceneBuilder(0, [&](Scene& s) {
        auto* r = s.CreateObject("root")->AddComponent<Recorder>("root");
        s.AddDumper(r, [&](nlohmann::json&) { ++owned; });
    });
    // The builder registers its writer on each of the three loads. Each load frees the previous
    // root along with its writer, so one Dump must raise owned by 1, not 3.
    for (int i = 0; i < 3; ++i) scene.LoadSceneNow(0);
    nlohmann::json out;
    scene.Dump(out);
    EXPECT_EQ(sceneWide, 1);
    EXPECT_EQ(owned, 1);
    scene.Destroy(scene.Find("root"));
    // Destroy is deferred, so the writer goes only once this frame has ended. The sceneWide count
    // of 2 then proves that the second Dump did run.
    scene.Frame(kDt);
    scene.Dump(out);
    EXPECT_EQ(sceneWide, 2);
    EXPECT_EQ(owned, 1) << "the writer of a destroyed component still ran";
}

TEST_F(SceneTest, DestroyedObjectsLeaveEveryListInOrder) {
    // Destroys spread over the list, some of them parents, with their order of
    // updates and the survivors' order in the object list kept.
    std::vector<GameObject*> made;
    for (int i = 0; i < 8; ++i) {
        GameObject* g = scene.CreateObject("o" + std::to_string(i));
        g->AddComponent<Recorder>("r" + std::to_string(i));
        made.push_back(g);
    }
    GameObject* child = scene.CreateObject("child", made[2]->transform());
    child->AddComponent<Recorder>("c");
    scene.Frame(kDt);
    scene.Destroy(made[2]);
    scene.Destroy(child);  // already going with its parent
    scene.Destroy(made[5]);
    // Leaves at once, while the three objects marked above wait for the end of the frame. Nine
    // objects less these four leave the five names below.
    scene.DestroyImmediate(made[0]);
    scene.Frame(kDt);
    std::vector<std::string> names;
    for (GameObject* g : scene.objects()) names.push_back(g->name());
    EXPECT_EQ(names, (std::vector<std::string>{"o1", "o3", "o4", "o6", "o7"}));
    gLog.clear();
    scene.Frame(kDt);
    std::vector<std::string> updates;
    // The dot in the pattern matters: "r1.LateUpdate" does not contain ".Update", so late updates
    // are filtered out.
    for (const std::string& l : gLog)
        if (l.find(".Update") != std::string::npos) updates.push_back(l);
    EXPECT_EQ(updates,
              (std::vector<std::string>{"r1.Update", "r3.Update", "r4.Update", "r6.Update", "r7.Update"}));
}

struct Freer : Component {
    GameObject* victim = nullptr;
    void Update() override {
        // Frees another object in the middle of the update pass. The pointer is dropped right
        // after, so the next frame does not touch freed memory.
        if (victim) scene().DestroyImmediate(victim);
        victim = nullptr;
    }
};

TEST_F(SceneTest, AnObjectFreedDuringUpdateCostsNoLaterComponentItsUpdate) {
    GameObject* first = scene.CreateObject("first");
    first->AddComponent<Recorder>("first");
    Freer* freer = scene.CreateObject("freer")->AddComponent<Freer>();
    scene.CreateObject("last")->AddComponent<Recorder>("last");
    scene.Frame(kDt);
    freer->victim = first;  // already updated in this pass, listed before the freer
    gLog.clear();
    scene.Frame(kDt);
    std::vector<std::string> updates;
    for (const std::string& l : gLog)
        if (l.find(".Update") != std::string::npos) updates.push_back(l);
    // If freeing "first" shifted the list down while an index stood at the freer, slot 1, the walk
    // would go on to slot 2 and miss "last", now in slot 1.
    EXPECT_EQ(updates, (std::vector<std::string>{"first.Update", "last.Update"}));
}

}  // namespace
