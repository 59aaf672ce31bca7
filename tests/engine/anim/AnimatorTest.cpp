/*
 * Drives an Animator through whole scene frames and checks which state it is in, what its tracks
 * wrote and when its events fired. The fixture loads one small controller onto a hero whose
 * children the tracks address by name, and a recorder component notes the frame number of each
 * event call. Tests set parameters first and then run frames, since transitions are taken during a
 * frame. The last two tests need no scene and check how the loader refuses bad input.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Tintable.h"

using namespace ember;

namespace {

// 121 frames make one second, so a time t is first reached on frame ceil(t * 121) after entry:
// 0.05 s takes 7 frames and 0.25 s takes 31.
constexpr float kDt = 1.0f / 121.0f;

// A swing: the sword child is on from 0.05 s to 0.2 s and EndAttack fires at 0.25 s.
const char* kHero = R"({
  "name": "hero",
  "parameters": {"Speed": "float", "isGrounded": "bool", "Attack": "trigger", "Level": "int"},
  "default": "Idle",
  "states": [
    {"name": "Idle", "length": 1, "loop": true},
    {"name": "Run", "length": 0.5, "loop": true, "events": [{"time": 0.25, "method": "Step"}]},
    {"name": "Fall", "length": 1},
    {"name": "Swing", "length": 0.3,
     "events": [{"time": 0.25, "method": "EndAttack"}],
     "tracks": [{"path": "Sword", "property": "active", "keys": [[0, 0], [0.05, 1], [0.2, 0]]},
                {"path": "Sword", "property": "scale", "keys": [[0, 1, 1], [0.3, 2, 1]]},
                {"path": "Body", "property": "alpha", "keys": [[0, 1], [0.3, 0.5]]}]}
  ],
  "transitions": [
    {"from": "any", "to": "Swing", "conditions": [{"param": "Attack"}]},
    {"from": "Swing", "to": "Idle"},
    {"from": "Idle", "to": "Run", "conditions": [{"param": "Speed", "op": "greater", "value": 0.1}]},
    {"from": "Run", "to": "Idle", "conditions": [{"param": "Speed", "op": "less", "value": 0.1}]},
    {"from": "any", "to": "Fall", "conditions": [{"param": "isGrounded", "op": "ifnot"}, {"param": "Level", "op": "equals", "value": 2}]}
  ]
})";

struct Tint : Component, Tintable {
    Color c;
    Color GetTint() const override { return c; }
    void SetTint(Color v) override { c = v; }
};

struct Hero : Component {
    std::vector<long> endAttacks, steps;
    Hero() {
        // The bound names must match the method strings in the controller's events, or the calls
        // would not reach this component.
        Bind("EndAttack", &Hero::EndAttack);
        Bind("Step", &Hero::Step);
    }
    void EndAttack() { endAttacks.push_back(time().frameCount); }
    void Step() { steps.push_back(time().frameCount); }
};

struct AnimatorTest : ::testing::Test {
    Scene scene;
    Animator* anim = nullptr;
    Hero* hero = nullptr;
    GameObject* sword = nullptr;
    Tint* body = nullptr;
    void SetUp() override {
        std::string error;
        auto c = AnimatorController::FromJson(nlohmann::json::parse(kHero), error);
        ASSERT_TRUE(c) << error;
        auto* g = scene.CreateObject("Hero");
        hero = g->AddComponent<Hero>();
        // The child names have to equal the track paths Sword and Body.
        sword = scene.CreateObject("Sword", g->transform());
        body = scene.CreateObject("Body", g->transform())->AddComponent<Tint>();
        anim = g->AddComponent<Animator>(c);
        // Keeps the transition to Fall shut, whatever Level holds.
        anim->SetBool("isGrounded", true);
    }
    void Run(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(kDt);
    }
};

TEST_F(AnimatorTest, EventsFireAtTheirFrameAndTracksSwitchChildren) {
    Run(1);
    anim->SetTrigger("Attack");
    Run(1);  // frame 2 takes the transition and applies time 0
    EXPECT_EQ(anim->currentStateName(), "Swing");
    EXPECT_FALSE(sword->activeSelf());
    Run(6);  // 6 frames = 0.0496 s: still before 0.05
    EXPECT_FALSE(sword->activeSelf());
    Run(1);
    EXPECT_TRUE(sword->activeSelf());
    // This brings the total to 39 frames, 37 after entry or 0.306 s, just past the swing's length
    // of 0.3 s.
    Run(30);
    // 0.25 s after entering at frame 2: the first frame whose state time reaches 0.25 is 2 + 31.
    EXPECT_EQ(hero->endAttacks, (std::vector<long>{33}));
    EXPECT_FALSE(sword->activeSelf());
    EXPECT_EQ(anim->currentStateName(), "Idle");  // left when the swing ended
    // Idle has no tracks, so the swing's last key values stay on the children.
    EXPECT_NEAR(body->c.a, 0.5f, 1e-5);
    EXPECT_NEAR(sword->transform()->localScale().x, 2.0f, 1e-5);
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionAndResetClearsIt) {
    anim->SetTrigger("Attack");
    Run(1);
    EXPECT_EQ(anim->currentStateName(), "Swing");
    // 60 frames are about 0.5 s, longer than the swing. A trigger still set would have sent the
    // hero back into Swing from any state.
    Run(60);
    EXPECT_EQ(anim->currentStateName(), "Idle");
    anim->SetTrigger("Attack");
    anim->ResetTrigger("Attack");
    Run(5);
    EXPECT_EQ(anim->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, ConditionsOnFloatBoolAndInt) {
    struct Case {
        float speed;
        bool grounded;
        int level;
        const char* state;
    } cases[] = {{0, true, 0, "Idle"}, {1, true, 0, "Run"}, {1, false, 1, "Run"}, {0, false, 2, "Fall"}};
    for (auto& c : cases) {
        // Rebind returns to the default state, so a case does not start from the one before it;
        // all three parameters are then set again. The third case shows that both conditions of
        // Fall must hold: not grounded but at level 1, the hero runs.
        anim->Rebind();
        anim->SetFloat("Speed", c.speed);
        anim->SetBool("isGrounded", c.grounded);
        anim->SetInteger("Level", c.level);
        Run(2);
        EXPECT_EQ(anim->currentStateName(), c.state) << c.speed << " " << c.grounded << " " << c.level;
    }
}

TEST_F(AnimatorTest, LoopingStateFiresItsEventEveryCycle) {
    anim->SetFloat("Speed", 1);
    Run(121);  // about two cycles of the half-second run
    // Entered on the first frame, the run has played 120 frames or 0.99 s, which passes its event
    // at 0.25 s and 0.75 s.
    EXPECT_EQ(hero->steps.size(), 2u);
}

TEST_F(AnimatorTest, PausedGameHoldsTheAnimatorUnlessUnscaled) {
    anim->SetFloat("Speed", 1);
    Run(1);
    scene.time.timeScale = 0;
    Run(121);
    EXPECT_TRUE(hero->steps.empty());
    anim->unscaledTime = true;
    // 61 unscaled frames are 0.504 s: past the event at 0.25 s, short of the next at 0.75 s.
    Run(61);
    EXPECT_EQ(hero->steps.size(), 1u);
}

TEST_F(AnimatorTest, UnknownMethodWarnsOnce) {
    std::string error;
    auto c =
        AnimatorController::FromJson(nlohmann::json::parse(R"({"states":[{"name":"A","length":0.1,"loop":true,
        "events":[{"time":0.05,"method":"Missing"}]}]})"),
                                     error);
    ASSERT_TRUE(c) << error;
    auto* g = scene.CreateObject("Lonely");
    g->AddComponent<Animator>(c);
    // Forgets warnings already given, since one from an earlier test could otherwise hold this one
    // back.
    Log::ResetOnceKeys();
    Log::SetQuiet(true);
    Log::StartCapture();
    Run(121);
    auto lines = Log::StopCapture();
    Log::SetQuiet(false);
    // The state loops about ten times in this second and each pass reaches the event, yet one line
    // is logged.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Missing"), std::string::npos);
}

TEST(AnimatorController, BadDefinitionsAreRefusedWithAReason) {
    struct Case {
        const char* json;
        const char* reason;
    } cases[] = {
        {R"({"states": []})", "no states"},
        {R"({"states": [{"name": "A", "length": 0}]})", "positive length"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]})", "missing state"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "x"}]}]})",
         "unknown parameter"},
        {R"({"states": [{"name": "A", "tracks": [{"property": "wobble", "keys": [[0, 1]]}]}]})",
         "unknown property"},
        {R"({"states": [{"name": "A", "tracks": [{"property": "scale", "keys": [[0, 1]]}]}]})", "wrong size"},
        {R"([1, 2])", "not an object"},
        // Numbers a float cannot hold are refused rather than converted.
        {R"({"states": [{"name": "A", "length": 1e300}]})",
         "state 'A' length is 1e+300, outside the range of a float"},
        {R"({"states": [{"name": "A", "events": [{"time": -1e40, "method": "M"}]}]})", "event time"},
        {R"({"states": [{"name": "A", "tracks": [{"property": "alpha", "keys": [[0, 1e39]]}]}]})",
         "key value"},
        {R"({"states": [{"name": "A", "speed": "fast"}]})",
         "state 'A' speed is string \"fast\", not a number"},
    };
    // Every row is well-formed JSON, so the refusal comes from the loader and not from the parser.
    // Matching a fragment leaves the rest of the message free to change.
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AnimatorController::FromJson(nlohmann::json::parse(c.json), error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(AnimatorController, DeepValuesAreRefusedWithoutOverflowingTheStack) {
    // Events nested a million levels deep: reading the state must not copy or print them.
    const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
    const std::string text = R"({"states": [{"name": "A", "events": )" + deep + "}]}";
    std::string error;
    EXPECT_FALSE(AnimatorController::FromJson(nlohmann::json::parse(text), error));
    // Printing the nested value would make the message about two million characters long.
    EXPECT_LT(error.size(), 200u);
    EXPECT_FALSE(AnimatorController::FromText(text, error));
    EXPECT_NE(error.find("nested deeper than 64 levels"), std::string::npos) << error;
    // A state whose name is a page long is quoted by an excerpt.
    EXPECT_FALSE(AnimatorController::FromText(
        R"({"states": [{"name": ")" + std::string(5000, 'n') + R"(", "length": -1}]})", error));
    EXPECT_NE(error.find("needs a positive length"), std::string::npos);
    EXPECT_LT(error.size(), 200u);
    // The ordinary controller still loads through the same text path, so the depth limit does not
    // turn away normal data.
    EXPECT_TRUE(AnimatorController::FromText(kHero, error)) << error;
}

}  // namespace
