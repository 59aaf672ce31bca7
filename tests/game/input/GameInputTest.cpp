// The input layer: pad halves for both hands, pointers and fingers, release
// edges, the jump and attack buffers, desktop keys and the reduced-shake option.
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/services/SettingsStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UIImage.h"
#include "game/world/FollowingCamera.h"
#include "tests/game/player/HeroFixture.h"

using namespace emberstep;
using namespace emberstep::testing;
using T = ember::InputEventType;

namespace {
// Feeds touches, mouse, keys and pad events to a run in progress and checks which button names the
// input layer reports and what they do to the hero's velocity, jumps and swings. Events only queue
// up until Frame() plays them, so a check on input comes after a frame; move() and action() then
// give the names read. The setup leaves him floating at rest at (0, 10), facing left, with no
// finger down. Further fixtures start the first stage, where attacks are refused, or let him
// really fall onto a block.
struct Controls : HeroFixture {
    void SetUp() override {
        HeroFixture::SetUp();
        StartRun();
        Float();
        PutHero(0, 10);
        rb->SetVelocity({0, 0});
        Frame();  // shows the pad
        RevealPads();
    }
    // The pads show from the first touch on: a tap on empty screen brings them up.
    void RevealPads() {
        // Finger 9 is an id the tests do not use, and it is lifted again; a leftover finger would
        // count towards the three that stop all input.
        Touch(T::TouchDown, 9, {700, 40});
        Frame();
        Touch(T::TouchUp, 9, {700, 40});
        Frame();
    }
    // Screen centre of a pad button of the shown layout.
    ember::Vec2 Centre(std::string_view name) {
        ember::GameObject* layout =
            controls->currentHand == GameManager::RightHanded ? controls->RightPad : controls->LeftPad;
        ember::GameObject* found = nullptr;
        std::function<void(ember::Transform*)> walk = [&](ember::Transform* t) {
            if (t->gameObject()->name() == name) found = t->gameObject();
            for (ember::Transform* c : t->children()) walk(c);
        };
        walk(layout->transform());
        EXPECT_NE(found, nullptr) << name;
        return found ? found->GetComponent<ember::RectTransform>()->screenCenter() : ember::Vec2{};
    }
    void SetHand(int hand) {
        controls->currentHand = hand;
        controls->SetPad();
    }
    std::string_view move() const { return controls->MoveInputs[1]; }
    std::string_view action() const { return controls->ActionInputs[1]; }
    float vx() const { return rb->velocity().x; }
    float vy() const { return rb->velocity().y; }
    // The release is only queued here and read by the caller's next frame, so a check right after
    // Press still sees the effect of the held key: "A" gives -7.5, and one frame later the speed
    // would be 0 again.
    void Press(const char* key) {
        Key(key, true);
        Frame();
        Key(key, false);
    }
    // With both jumps gone a press has nothing to spend, and a vy() other than -1 shows that he
    // jumped all the same.
    void SpendJumps() {
        hero->jumpAvaliable = false;
        hero->secondJumpAvaliable = false;
        rb->SetVelocity({0, -1});
    }
};
}  // namespace

TEST_F(Controls, TouchesGoToThePadOfTheirHalfForEitherHand) {
    struct Row {
        const char* name;
        int hand;
        std::vector<const char*> buttons;  // pressed by fingers 1, 2, ...
        const char* move;
        const char* action;
    } rows[] = {
        {"right hand, walk", GameManager::RightHanded, {"Left"}, "Left", "None"},
        {"right hand, jump", GameManager::RightHanded, {"Jump"}, "None", "Jump"},
        {"right hand, both", GameManager::RightHanded, {"Right", "Attack"}, "Right", "Attack"},
        {"right hand, same side twice: the later wins",
         GameManager::RightHanded,
         {"Left", "Right"},
         "Right",
         "None"},
        {"left hand, walk", GameManager::LeftHanded, {"Left"}, "Left", "None"},
        {"left hand, both", GameManager::LeftHanded, {"Special", "Right"}, "Right", "Special"},
        {"left hand, fly", GameManager::LeftHanded, {"Fly"}, "None", "Fly"},
    };
    for (const Row& r : rows) {
        SetHand(r.hand);
        int id = 1;
        // Each button gets its own finger, counted from 1. The half a finger is on picks the slot,
        // not its number: with the left-handed pad, finger 1 on Special and finger 2 on Right
        // still give move Right and action Special.
        for (const char* b : r.buttons) Touch(T::TouchDown, id++, Centre(b));
        Frame();
        EXPECT_EQ(move(), r.move) << r.name;
        EXPECT_EQ(action(), r.action) << r.name;
        for (int i = 1; i < id; ++i) Touch(T::TouchUp, i, {0, 0});
        Frames(2);
        EXPECT_EQ(move(), "None") << r.name;
    }
}

TEST_F(Controls, LeftHandedPadsSitOnTheOtherHalves) {
    const float centre = controls->ScreenHorizontalCenter;
    EXPECT_LT(Centre("Left").x, centre);
    EXPECT_GT(Centre("Jump").x, centre);
    SetHand(GameManager::LeftHanded);
    EXPECT_TRUE(controls->LeftPad->activeSelf());
    EXPECT_FALSE(controls->RightPad->activeSelf());
    EXPECT_GT(Centre("Left").x, centre);
    // The pad changes sides without being mirrored: Left stays to the left of Right.
    EXPECT_LT(Centre("Left").x, Centre("Right").x);
    EXPECT_LT(Centre("Jump").x, centre);
}

TEST_F(Controls, TouchExactlyOnTheCentreBelongsToNoPad) {
    // Put a named element over the centre line so that only the half rule can refuse it.
    ember::ui::CreateImage(controls->PadUI->transform(), "Middle",
                           ember::RectDef::Centered({0, 0}, {200, 1080}), ember::Color(1, 1, 1, 0));
    Touch(T::TouchDown, 1, {controls->ScreenHorizontalCenter, 540});
    Frame();
    EXPECT_EQ(move(), "None");
    EXPECT_EQ(action(), "None");
    // One pixel to the right is the action half of the right-handed layout, and the name now comes
    // through. That shows the element does catch touches, so the "None" above came from the centre
    // rule alone.
    Touch(T::TouchMove, 1, {controls->ScreenHorizontalCenter + 1, 540});
    Frame();
    EXPECT_EQ(action(), "Middle");
}

TEST_F(Controls, ThreeFingersStopTheHero) {
    Touch(T::TouchDown, 1, Centre("Left"));
    Frame();
    // One frame is enough here because he already faces left; a walk to the right spends its first
    // call on the turn.
    ASSERT_FLOAT_EQ(vx(), -7.5f);
    // Both fingers land in the same frame, so the layer does not see Jump with only two fingers
    // down, which would have spent the jump.
    Touch(T::TouchDown, 2, Centre("Jump"));
    Touch(T::TouchDown, 3, Centre("Attack"));
    Frame();
    EXPECT_EQ(move(), "None");
    EXPECT_EQ(action(), "None");
    EXPECT_EQ(vx(), 0);
    EXPECT_TRUE(hero->jumpAvaliable) << "nothing is read with three fingers";
}

TEST_F(Controls, LeavingAWalkButtonStopsFromEitherSide) {
    // A named element of the movement half that is neither walk button.
    ember::ui::CreateImage(controls->PadUI->transform(), "Decor",
                           ember::RectDef::At({0, 1}, {300, -300}, {200, 200}), ember::Color(1, 1, 1, 0));
    const ember::Vec2 decor{400, 400};
    struct Row {
        const char* from;
        const char* to;  // "" = empty screen on the same half
        float vxAfter;
    } rows[] = {
        {"Left", "", 0},
        {"Right", "", 0},
        {"Left", "Decor", 0},
        {"Right", "Decor", 0},
        // Sliding onto the other walk button turns (the turn takes the call).
        {"Left", "Right", -7.5f},
    };
    for (const Row& r : rows) {
        Touch(T::TouchDown, 1, Centre(r.from));
        // The turn uses up one call without changing the speed. Right needs it from the start, and
        // Left needs it when an earlier row left him facing right.
        Frames(2);  // a turn, then walking
        ASSERT_NE(vx(), 0) << r.from;
        const std::string to = r.to;
        const ember::Vec2 p = to.empty() ? ember::Vec2{600, 100} : to == "Decor" ? decor : Centre(r.to);
        Touch(T::TouchMove, 1, p);
        Frame();
        EXPECT_FLOAT_EQ(vx(), r.vxAfter) << r.from << " -> " << (to.empty() ? "empty" : r.to);
        Touch(T::TouchUp, 1, p);
        Frames(2);
        rb->SetVelocity({0, 0});
    }
}

TEST_F(Controls, HoldingJumpJumpsOnce) {
    Key("Space", true);
    Frame();
    EXPECT_FALSE(hero->jumpAvaliable);
    // The jump is handed back while the key stays down: if the held key were read as a press
    // again, it would spend the flag and lift vy() from 0.
    hero->RecoverJump();
    rb->SetVelocity({0, 0});
    Frames(30);
    EXPECT_TRUE(hero->jumpAvaliable) << "a held key is not a new press";
    EXPECT_EQ(vy(), 0);
    Key("Space", false);
    Frame();
    Press("Space");
    EXPECT_FALSE(hero->jumpAvaliable);
}

TEST_F(Controls, PressWhileFallingUsesTheSecondJumpAtOnce) {
    hero->jumpAvaliable = false;
    // The jump sets the speed and does not add to it: from -12 he goes to 9.5, not to -2.5.
    rb->SetVelocity({0, -12});
    Press("Space");
    EXPECT_FLOAT_EQ(vy(), 9.5f);
    EXPECT_FALSE(hero->secondJumpAvaliable);
    EXPECT_FALSE(gm->inputJump);
}

TEST_F(Controls, AnEarlyJumpPressActsOnLandingWithinTheBuffer) {
    // The rows bracket the window: a press 0.15 s before the landing still counts, one 0.2 s
    // before is dropped.
    struct Row {
        float early;  // seconds between the press and the landing
        bool jumps;
    } rows[] = {{0.1f, true}, {0.15f, true}, {0.2f, false}, {0.3f, false}};
    for (const Row& r : rows) {
        SpendJumps();
        Press("Space");
        EXPECT_TRUE(gm->inputJump) << "no jump left: the press waits";
        EXPECT_EQ(vy(), -1);
        Seconds(r.early);
        rb->SetVelocity({0, -1});
        hero->Grounded();  // what the foot sensor does on landing
        Frame();
        // Landing gives the ground jump back; a buffered press takes it again in the next frame
        // and sets 9.5. When the press has run out, the flag stays true.
        EXPECT_EQ(!hero->jumpAvaliable && vy() == 9.5f, r.jumps) << r.early;
        EXPECT_FALSE(gm->inputJump) << r.early;
        EXPECT_EQ(hero->secondJumpAvaliable, true) << "a buffered press spends only the ground jump";
        Seconds(0.3f);
        hero->RecoverJump();
    }
}

TEST_F(Controls, AttackCooldownIsStrict) {
    // Attack is called directly and no frame runs, so the clock stays at exactly 2.0. With the 0.5
    // s cooldown, a last swing at 1.5 leaves a gap of 0.5, which is refused, and 1.49 leaves 0.51,
    // which is accepted.
    scene.time.time = 2.0;
    struct Row {
        float last;
        bool accepted;
    } rows[] = {{1.5f, false}, {1.49f, true}, {1.0f, true}};
    for (const Row& r : rows) {
        hero->isAttacking = false;
        hero->attackTime = r.last;
        hero->Attack();
        EXPECT_EQ(hero->isAttacking, r.accepted) << r.last;
        EXPECT_FLOAT_EQ(hero->attackTime, r.accepted ? 2.0f : r.last);
    }
    // A swing in progress or a halt refuses too.
    hero->attackTime = 0;
    // attackTime 0 is 2 s back, well past the cooldown, so only the flag can refuse; the untouched
    // time shows that it did.
    hero->isAttacking = true;
    hero->Attack();
    EXPECT_FLOAT_EQ(hero->attackTime, 0);
    hero->isAttacking = false;
    hero->isHalted = true;
    hero->Attack();
    EXPECT_FALSE(hero->isAttacking);
}

TEST_F(Controls, TheSwingEndsByItselfAndTheBufferRetriesUntilTheCooldownIsOver) {
    // The cooldown is 0.5 s. A press at 0.3 has 0.2 s to wait and the buffer lasts that long; a
    // press at 0.24 has 0.26 s to wait and it does not.
    struct Row {
        float secondPress;
        bool accepted;
    } rows[] = {{0.3f, true}, {0.24f, false}};
    for (const Row& r : rows) {
        Seconds(1);
        Press("J");
        ASSERT_TRUE(hero->isAttacking);
        const float first = hero->attackTime;
        EXPECT_NEAR(first, Now(), 1e-4f) << "accepted in the frame of the press";
        // Press runs one frame itself, so waiting one frame less puts the second press at
        // secondPress after the first.
        Seconds(r.secondPress - kHeroDt);
        EXPECT_FALSE(hero->isAttacking) << "the swing animation ended it";
        Press("K");
        EXPECT_EQ(hero->attackTime, first) << "inside the cooldown";
        for (int i = 0; i < 60 && hero->attackTime == first; ++i) Frame();
        if (r.accepted) {
            const float gap = hero->attackTime - first;
            EXPECT_GT(gap, 0.5f);
            // The buffer is tried once a frame and the cooldown is strict, so the swing may come
            // up to one frame late; 1e-4 is for float rounding.
            EXPECT_LE(gap, 0.5f + kHeroDt + 1e-4f) << "the first frame after the cooldown";
        } else {
            EXPECT_EQ(hero->attackTime, first) << "the buffer ran out before the cooldown";
        }
    }
}

TEST_F(Controls, SpecialRightAfterAnEndedSwingSwingsAtOnce) {
    Press("J");
    const float first = hero->attackTime;
    // 0.3 s ends the swing but is still inside the 0.5 s cooldown, where a plain attack would have
    // to wait; the special does not.
    Seconds(0.3f);
    ASSERT_FALSE(hero->isAttacking);
    hero->specialAttackCount = 2;
    Press("L");
    EXPECT_TRUE(hero->isAttacking);
    EXPECT_GT(hero->attackTime, first);
    EXPECT_EQ(hero->specialAttackCount, 1);
    EXPECT_FLOAT_EQ(hero->attackCooldown, 0.5f);
    EXPECT_TRUE(gm->speicialTutorialData);
}

TEST_F(Controls, SpecialWithoutChargesChangesNothing) {
    hero->specialAttackCount = 0;
    const size_t handed = gm->enabledObjects.size();
    hero->jumpAvaliable = false;
    Press("L");
    EXPECT_FALSE(hero->isAttacking);
    EXPECT_FALSE(gm->speicialTutorialData);
    EXPECT_FALSE(hero->jumpAvaliable);
    EXPECT_EQ(gm->enabledObjects.size(), handed);
}

TEST_F(Controls, DesktopKeysFeedTheSameHandlers) {
    struct Row {
        const char* key;
        std::function<bool(Controls&)> happened;
    } rows[] = {
        {"Space", [](Controls& c) { return c.vy() == 9.5f; }},
        {"W", [](Controls& c) { return c.vy() == 9.5f; }},
        {"Up", [](Controls& c) { return c.vy() == 9.5f; }},
        {"J", [](Controls& c) { return c.hero->isAttacking; }},
        {"K", [](Controls& c) { return c.hero->isAttacking; }},
        {"L", [](Controls& c) { return c.hero->specialAttackCount == 0; }},
        {"A", [](Controls& c) { return c.vx() == -7.5f; }},
        {"Left", [](Controls& c) { return c.vx() == -7.5f; }},
        {"D", [](Controls& c) { return c.hero->Direction == 1; }},
        {"Right", [](Controls& c) { return c.hero->Direction == 1; }},
        {"I", [](Controls& c) { return c.hero->Wingged; }},
        {"Left Shift", [](Controls& c) { return c.hero->Wingged; }},
    };
    for (const Row& r : rows) {
        hero->SetPlayer();
        // The rows spend jumps, charges and flight, so each starts over: the gauge is filled for
        // the flight keys, and the single charge is what L must bring to 0.
        hero->flyingGauage = 100;
        hero->specialAttackCount = 1;
        rb->SetVelocity({0, 0});
        Seconds(0.6f);  // past the cooldown and any swing
        // D and Right are checked by direction, as the one frame that Press runs is spent on the
        // turn.
        Press(r.key);
        EXPECT_TRUE(r.happened(*this)) << r.key;
        if (hero->Wingged) hero->EndWingTime();
        Frames(2);
    }
}

TEST_F(Controls, KeyPressSetsTheVelocityInTheSameFrame) {
    // The figure for input latency: the frame that reads the key moves the body.
    Key("A", true);
    Frame();
    EXPECT_FLOAT_EQ(vx(), -7.5f);
    Key("A", false);
    Frame();
    EXPECT_EQ(vx(), 0) << "the release stops him in its own frame";
}

TEST_F(Controls, EscapeAsksThePauseScreen) {
    // pauseShown decides which way Escape goes: shown, it calls onResume; not shown, it calls
    // onPause, and only then does allowPause count.
    int paused = 0, resumed = 0;
    bool shown = false;
    controls->onPause = [&] { ++paused; };
    controls->onResume = [&] { ++resumed; };
    controls->pauseShown = [&] { return shown; };
    Press("Escape");
    EXPECT_EQ(paused, 1);
    gm->allowPause = false;
    Press("Escape");
    EXPECT_EQ(paused, 1);
    shown = true;
    Press("Escape");
    EXPECT_EQ(resumed, 1) << "resuming does not need allowPause";
    // The screen still counts as shown, so only the Ready mode can keep Escape from resuming.
    gm->CurrentGameMode = GameMode::Ready;
    Press("Escape");
    EXPECT_EQ(resumed, 1);
}

namespace {
struct FirstStage : HeroFixture {};
}  // namespace

TEST_F(FirstStage, HidesAndRefusesTheAttackButtons) {
    FirstStage& f = *this;
    f.StartRun(1);
    f.Float();
    f.Frame();
    ember::GameObject* attack = f.scene.Find("Attack");
    EXPECT_EQ(attack, nullptr) << "hidden in stage 1";
    f.Key("J", true);
    f.Frame();
    EXPECT_FALSE(f.hero->isAttacking);
    f.Key("J", false);
    f.Key("Space", true);
    f.Frame();
    EXPECT_FALSE(f.hero->jumpAvaliable) << "jumping is taught in stage 1";
}

TEST(ReducedShake, SettingScalesTheCameraShake) {
    const char* base = std::getenv("EMBERSTEP_TEST_TMP");
    const std::filesystem::path dir = std::filesystem::path(base ? base : "/tmp") / "reduced_shake_test";
    std::filesystem::remove_all(dir);
    ember::SettingsStore store(dir.string());
    ember::Scene scene;
    auto* rig = scene.CreateObject("Rig")->AddComponent<FollowingCamera>();
    // The stored number is the scale itself, limited to 0..1, so 0 is no shake: 5 gives 1 and -2
    // gives 0. With nothing stored the scale is 1.
    struct Row {
        bool set;
        int value;
        float scale;
    } rows[] = {{false, 0, 1}, {true, 0, 0}, {true, 1, 1}, {true, 5, 1}, {true, -2, 0}};
    for (const Row& r : rows) {
        store.DeleteAll();
        if (r.set) store.SetInt("ReducedShake", r.value);
        // 0.5 is no row's expected result, so a call that left the camera alone would fail.
        rig->shakeScale = 0.5f;
        GameInput::ApplyReducedShake(store);
        EXPECT_EQ(rig->shakeScale, r.scale) << r.value;
    }
}

TEST_F(Controls, WithoutTouchesTheMouseIsAPointerAndTheWalkKeysWin) {
    // A walk key replaces the mouse only in the move slot. With A held and the mouse on Right,
    // move is Left; with D held and the mouse on Attack, both count.
    struct Row {
        const char* name;
        const char* key;     // held, or null
        const char* button;  // under the held mouse, or null
        const char* move;
        const char* action;
    } rows[] = {
        {"mouse on a walk button", nullptr, "Right", "Right", "None"},
        {"mouse on an action button", nullptr, "Jump", "None", "Jump"},
        {"A wins over the mouse", "A", "Right", "Left", "None"},
        {"D with the mouse on an action", "D", "Attack", "Right", "Attack"},
    };
    for (const Row& r : rows) {
        if (r.key) Key(r.key, true);
        const ember::Vec2 at = r.button ? Centre(r.button) : ember::Vec2{600, 100};
        frame.Add(T::MouseMove, 0, 0, at.x, at.y);
        frame.Add(T::MouseDown, 1, 0, at.x, at.y);
        Frame();
        EXPECT_EQ(move(), r.move) << r.name;
        EXPECT_EQ(action(), r.action) << r.name;
        if (r.key) Key(r.key, false);
        frame.Add(T::MouseUp, 1, 0, at.x, at.y);
        Frames(2);
        EXPECT_EQ(action(), "None") << r.name << ": a released mouse points at nothing";
    }
}

// A press and its release can arrive between the same two frames (a quick tap, a
// synthetic click): each press still reaches the hero, from every kind of source,
// also when the same action was held or pressed in the frame before.
TEST_F(Controls, APressReleasedWithinTheFrameStillActs) {
    enum Source { kKey, kMouse, kTouch, kPad };
    struct Row {
        const char* name;
        Source source;
        bool pressedTheFrameBefore;
    } rows[] = {
        {"tap on Space", kKey, false},
        {"click on the Jump pad", kMouse, false},
        {"tap on the Jump pad", kTouch, false},
        {"tap on the pad's A", kPad, false},
        {"second tap on Space", kKey, true},
        {"second click on the Jump pad", kMouse, true},
        {"second tap on the Jump pad", kTouch, true},
        {"second tap on the pad's A", kPad, true},
    };
    const int space = ember::Input::KeyFromName("Space");
    const int a = ember::Input::PadButtonFromName("a");
    frame.Add(T::PadAdded, 0, 7);
    Frame();
    for (const Row& r : rows) {
        const ember::Vec2 at = Centre("Jump");
        // Queues the press and its release with no frame between, so the caller's next Frame()
        // gets both at once.
        auto tap = [&] {
            switch (r.source) {
                case kKey:
                    frame.Add(T::KeyDown, space);
                    frame.Add(T::KeyUp, space);
                    break;
                case kMouse:
                    frame.Add(T::MouseDown, 1, 0, at.x, at.y);
                    frame.Add(T::MouseUp, 1, 0, at.x, at.y);
                    break;
                case kTouch:
                    Touch(T::TouchDown, 3, at);
                    Touch(T::TouchUp, 3, at);
                    break;
                case kPad:
                    frame.Add(T::PadButtonDown, a, 7);
                    frame.Add(T::PadButtonUp, a, 7);
                    break;
            }
        };
        if (r.pressedTheFrameBefore) {
            tap();
            Frame();
            EXPECT_FALSE(hero->jumpAvaliable) << r.name << ": the first tap jumps";
            // The jump is given back without running a frame, because the second tap has to fall
            // in the frame right after the first.
            hero->RecoverJump();
            rb->SetVelocity({0, 0});
        }
        tap();
        Frame();
        EXPECT_FALSE(hero->jumpAvaliable) << r.name;
        EXPECT_EQ(vy(), 9.5f) << r.name;
        Frames(2);
        hero->RecoverJump();
        PutHero(0, 10);
        rb->SetVelocity({0, 0});
        Frame();
    }
}

namespace {
// The hero falls onto a real block and his foot sensor lands him.
struct Landing : HeroFixture {
    void SetUp() override {
        HeroFixture::SetUp();
        StartRun();
        SolidBlock({0, 20});
        Seconds(2.6f);
    }
    // Every drop takes two seconds of frames, a whole number of physics steps, so
    // each starts at the same point between steps and falls in the same frames.
    static constexpr int kDropFrames = 242;

    // Drops him from 4 units above the block with both jumps spent; presses Space
    // `pressAt` frames after the drop (or never); returns the frame he landed in.
    int Drop(int pressAt, bool& jumpedOnLanding) {
        PutHero(0, 25);
        rb->SetVelocity({0, 0});
        hero->jumpAvaliable = hero->secondJumpAvaliable = false;
        jumpedOnLanding = false;
        int landed = -1, f = 0;
        for (; f < 200 && landed < 0; ++f) {
            // For "never" pressAt is -1: f does not equal it at any point, and the release sent at
            // f 0 finds no key held.
            if (f == pressAt) Key("Space", true);
            if (f == pressAt + 1) Key("Space", false);
            Frame();
            // Landing brings back both jumps, and a buffered press takes only the ground one in
            // the same frame; the second jump is therefore the sure sign of landing.
            if (hero->secondJumpAvaliable) {
                landed = f;
                jumpedOnLanding = !hero->jumpAvaliable && rb->velocity().y > 9;
            }
        }
        Key("Space", false);
        // f is now the number of frames already run, one more than the landing frame, so a drop
        // adds up to 242 frames: landing in frame 90 leaves 242 - 91 = 151.
        Frames(kDropFrames - f);
        return landed;
    }
};
}  // namespace

TEST_F(Landing, ABufferedPressJumpsOnLandingOnlyWithinItsWindow) {
    bool jumped = false;
    const int landing = Drop(-1, jumped);
    ASSERT_GT(landing, 30);
    ASSERT_FALSE(jumped);
    struct Row {
        float early;  // seconds before the landing frame
        bool jumps;
    } rows[] = {{0.1f, true}, {0.05f, true}, {0.2f, false}, {0.3f, false}};
    for (const Row& r : rows) {
        const int press = landing - int(r.early / kHeroDt + 0.5f);
        // Both jumps are spent, so a press in the air must not alter the fall, and the landing
        // frame stays the same.
        EXPECT_EQ(Drop(press, jumped), landing) << r.early;
        EXPECT_EQ(jumped, r.jumps) << r.early;
    }
}

namespace {
// Before any stage the hero exists, hidden, and the frame loop still runs the
// attack buffer: with no press ever made it must not swing or sound.
TEST_F(HeroFixture, NoAttackBeforeTheFirstPress) {
    // An accepted swing writes attackTime, so an unchanged value also rules out a swing that began
    // and ended within the 60 frames.
    const float before = hero->attackTime;
    Frames(60);
    EXPECT_FALSE(hero->isAttacking);
    EXPECT_EQ(hero->attackTime, before);
}
}  // namespace
