// The clear sequence: the stage clear of every stage, and the game's ending on
// the last one with its dressed figure, its story, the star condition and the
// credits, driven by the content controllers.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/WorldText.h"
#include "game/story/Ending.h"
#include "game/world/FollowingCamera.h"
#include "game/world/Souls.h"
#include "tests/game/player/HeroFixture.h"

namespace emberstep::testing {
namespace {

// Clear plays a goal touch by hand and returns the Ending it made; tests then step frames and read
// its parts. That pointer is good only while the object lives, so after a step that may end the
// sequence, look it up again with Current or Until.
struct EndingFixture : HeroFixture {
    // A run of `level` whose goal the hero has just touched.
    Ending* Clear(int level, int stars = 0) {
        // The run starts first, so nothing it sets up can overwrite the star total or the goal's
        // place given below.
        StartRun(level);
        gm->TotalStars = stars;
        gm->clearSoul->transform()->SetPosition(ember::Vec3{0, 20, 0});
        gm->clearSoul->SetActive(true);
        // Called directly instead of through a contact, so no physics step is needed and Current
        // finds the new Ending at once.
        gm->clearSoul->GetComponent<Souls>()->GameClear();
        return Current();
    }
    Ending* Current() const {
        for (ember::GameObject* g : scene.objects())
            if (!g->destroyed() && g->activeInHierarchy())
                if (Ending* e = g->GetComponent<Ending>()) return e;
        return nullptr;
    }
    // Joins the names of the active texts in a fixed order. Comparing with "Story" therefore also
    // proves the other three are hidden, and an empty string means none is up.
    static std::string Texts(const Ending& e) {
        std::string s;
        for (auto [name, g] : {std::pair{"Story", e.Story}, std::pair{"HardStory", e.HardStory},
                               std::pair{"Condition", e.Condition}, std::pair{"Credits", e.Credits}})
            if (g->activeSelf()) s += std::string(s.empty() ? "" : " ") + name;
        return s;
    }
    void Press() {
        // The key goes up without a frame of its own, so callers run one before pressing again.
        Key("Space", true);
        Frame();
        Key("Space", false);
    }
    // Frames until the ending shows these texts (or it is gone); false after a minute.
    bool Until(Ending*& e, const std::string& texts) {
        // The ending is looked up afresh on each pass and written through the reference, so an
        // ending that goes away leaves the caller with null instead of a stale pointer. The bound
        // keeps a stuck sequence from hanging the test.
        for (int i = 0; i < 121 * 60; ++i) {
            e = Current();
            if (!e || Texts(*e) == texts) return e != nullptr;
            Frame();
        }
        return false;
    }
};

TEST_F(EndingFixture, AnyStageButTheLastPlaysOnlyTheStageClearThenLeaves) {
    // 44 and 46 lie on either side of 45, the level the dressing test clears. With 999 stars, far
    // above the condition of 150, only the level can be what keeps the game's ending away.
    for (int level : {1, 15, 44, 46}) {
        SCOPED_TRACE(level);
        Ending* e = Clear(level, 999);
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->GameEnding);
        EXPECT_EQ(gm->Main1Bgm->pitch, Ending::kClearMusicPitch);
        int frames = 0;
        // The ten-second cap lets a banner that never leaves fail the length check below instead
        // of looping forever.
        for (; Current() && frames < 121 * 10; ++frames) {
            EXPECT_EQ(Texts(*Current()), "");
            EXPECT_FALSE(Current()->Didored->gameObject()->activeSelf()) << "no figure";
            if (frames % 30 == 0) Press();
            Frame();
        }
        // The banner's three seconds, then the results and the object's end.
        EXPECT_NEAR(frames * kHeroDt, 3.0f, 0.05f);
        Frame();
        EXPECT_EQ(FollowingCamera::instance->Target(), nullptr) << "the camera lets go of the freed target";
        ASSERT_NE(gm->ResultUI, nullptr);
        EXPECT_TRUE(gm->ResultUI->activeInHierarchy());
        // The panel and the music pitch are put back, so the next level's checks cannot pass on
        // what this one left behind.
        gm->ResultUI->SetActive(false);
        gm->BgmPitchChange(1);
    }
}

TEST_F(EndingFixture, TheLastStagePlaysTheGameEndingWithTheHeroHidden) {
    Ending* e = Clear(emberstep::GameManager::kEndingLevel);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->GameEnding);
    EXPECT_FALSE(gm->playerObject->activeSelf());
    EXPECT_TRUE(gm->BossBgm->gameObject()->activeSelf());
    EXPECT_TRUE(e->Star->gameObject()->activeSelf());
    EXPECT_EQ(e->Star->settings.startColor.min.r, gm->PlayerColor.min.r);
    // Without this, the later check that the list is empty would also pass for a run that never
    // had a floor.
    ASSERT_FALSE(gm->enabledObjects.empty()) << "the run's floor is in play";
    // The animator needs some frames to enter its state and fire the event that clears the stage.
    Frames(12);
    EXPECT_EQ(e->Endings->currentStateName(), "Ending");
    EXPECT_TRUE(gm->enabledObjects.empty()) << "the final scene clears the stage";
    EXPECT_TRUE(e->Didored->gameObject()->activeSelf());
}

TEST_F(EndingFixture, ExactlyTheConditionsStarsPlayTheTrueEndingAndSkipTheNotice) {
    struct Case {
        int starsBelow;  // stars short of the condition
        bool trueEnding;
        const char* story;
        bool notice;
    };
    // The condition is inclusive: 150 stars play the true ending, while 149 play the plain one and
    // bring up the notice.
    for (const Case c : {Case{0, true, "HardStory", false}, Case{1, false, "Story", true}}) {
        SCOPED_TRACE(c.starsBelow);
        Ending* e =
            Clear(emberstep::GameManager::kEndingLevel, Ending::kDefaultTrueEndingCondition - c.starsBelow);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->TrueEndingCondition, 150) << "the template keeps the default";
        Frames(2);
        EXPECT_EQ(e->Endings->GetBool(Ending::kTrueParam), c.trueEnding);
        // Asserted because Until can leave e null, and the lines below read through it.
        ASSERT_TRUE(Until(e, c.story));
        EXPECT_EQ(e->Endings->currentStateName(), c.trueEnding ? "TrueFinale" : "Finale");
        // A press counts only once the text has been up for kTextHold; the extra tenth of a second
        // puts this one clearly past it.
        Seconds(Ending::kTextHold + 0.1f);
        Press();
        Frame();
        if (c.notice) {
            EXPECT_EQ(Texts(*e), "Condition");
            EXPECT_EQ(e->Condition->GetComponent<ember::WorldText>()->text,
                      "Collect 150 stars to see the true ending.");
            Seconds(Ending::kTextHold + 0.1f);
            Press();
            Frame();
        }
        EXPECT_EQ(Texts(*e), "Credits");
        Seconds(Ending::kTextHold + 0.1f);
        Press();
        Frames(2);
        EXPECT_EQ(Current(), nullptr) << "the credits' press ends the sequence";
        ASSERT_NE(gm->ResultUI, nullptr);
        EXPECT_TRUE(gm->ResultUI->activeInHierarchy()) << "and hands over to the results";
        gm->ResultUI->SetActive(false);
    }
}

TEST_F(EndingFixture, PressesDuringTheWaitsAreIgnored) {
    Ending* e = Clear(emberstep::GameManager::kEndingLevel);
    // Clear was given no stars, so the path is the plain one: story, condition notice, credits.
    ASSERT_TRUE(Until(e, "Story"));
    for (const char* text : {"Story", "Condition", "Credits"}) {
        SCOPED_TRACE(text);
        ASSERT_EQ(Texts(*e), text);
        // A press in every other frame of the wait moves nothing on.
        const float shown = Now();
        // Each pass runs two frames after this check, so the loop stops 0.02 seconds short to keep
        // its last press inside the wait.
        while (Now() - shown < Ending::kTextHold - 0.02f) {
            Press();
            Frame();
            ASSERT_EQ(Texts(*e), text);
        }
        // Carries the clock past the end of the wait with no input at all.
        Seconds(0.1f);
        EXPECT_EQ(Texts(*e), text) << "waits for a press after the wait";
        // A tap counts as a press.
        Touch(ember::InputEventType::TouchDown, 1, {100, 100});
        Frame();
        Touch(ember::InputEventType::TouchUp, 1, {100, 100});
        Frame();
        // Keeps the next pass from reading e after the ending has gone.
        if (!Current()) break;
    }
    EXPECT_EQ(Current(), nullptr);
}

TEST_F(EndingFixture, TheFigureIsDressedByTheUpgradeLevels) {
    struct Case {
        int power, health;
        const char* sword;
        const char* hat;
        const char* shield;  // null: hidden
        bool helm, face;
    };
    // Template: the plain sword, the hood, no shield, the bare face.
    const Case cases[] = {
        {0, 0, "sword", "triangle", nullptr, false, true},
        {4, 2, "sword", "triangle", nullptr, false, true},
        {1, 1, "sword_bread", "triangle", nullptr, false, true},
        {2, 3, "sword_saw", "hat_basic", nullptr, false, true},
        {3, 4, "sword_wing", "hat_basic", "shield_basic", false, true},
        {1, 5, "sword_bread", "hat_helm", "shield_basic", false, true},
        {1, 6, "sword_bread", "hat_helm", "shield_basic", true, false},
        {1, 7, "sword_bread", "hat_helm", "shield_magic", true, false},
        {1, 8, "sword_bread", "triangle", nullptr, false, true},
    };
    // Levels past the last upgrade fall back to the template: power 4 gives the plain sword, as 0
    // does, and health 8 the hood and no shield. Helm and face swap: health 6 and 7 show the helm
    // and hide the face.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.power) + "/" + std::to_string(c.health));
        // Set before Clear, because the figure is dressed as the ending is made; the checks below
        // run without a frame.
        gm->powerData = c.power;
        gm->healthData = c.health;
        Ending* e = Clear(45);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Sword->sprite->name, c.sword);
        EXPECT_EQ(e->Hat->sprite->name, c.hat);
        EXPECT_EQ(e->Shield->gameObject()->activeSelf(), c.shield != nullptr);
        if (c.shield) {
            EXPECT_EQ(e->Shield->sprite->name, c.shield);
        }
        EXPECT_EQ(e->Helm->gameObject()->activeSelf(), c.helm);
        EXPECT_EQ(e->Face->activeSelf(), c.face);
        // Removed at once, or Current would find this ending again in the next case. The ending
        // also hid the hero, who is shown again for the next run.
        scene.DestroyImmediate(e->gameObject());
        gm->playerObject->SetActive(true);
    }
}

TEST(EndingTickle, AnEventNamesItsLengthInSeconds) {
    struct Case {
        const char* method;
        bool ok;
        float seconds;
    };
    // Lengths above 0 up to and including 60 are accepted, and the whole text has to match: 60
    // passes, 60.5 does not, and neither does a stray "s" or a lost bracket.
    for (const Case c : {Case{"CameraTickle(2.5)", true, 2.5f}, Case{"CameraTickle(60)", true, 60},
                         Case{"CameraTickle(0)", false, 0}, Case{"CameraTickle(-1)", false, 0},
                         Case{"CameraTickle(60.5)", false, 0}, Case{"CameraTickle(nan)", false, 0},
                         Case{"CameraTickle()", false, 0}, Case{"CameraTickle(2.5", false, 0},
                         Case{"CameraTickle(2.5s)", false, 0}, Case{"CameraTickle 2.5", false, 0}}) {
        SCOPED_TRACE(c.method);
        float s = 0;
        EXPECT_EQ(ParseTickleEvent(c.method, s), c.ok);
        if (c.ok) {
            EXPECT_EQ(s, c.seconds);
        }
    }
}

TEST_F(EndingFixture, EveryEventOfTheSequenceReachesAnOperation) {
    Ending* e = Clear(1);
    ASSERT_NE(e, nullptr);
    std::set<std::string> methods;
    // Reads the controller's full list of states instead of playing them, so a clear of stage 1
    // covers the game ending's events too.
    for (const ember::AnimState& st : e->Endings->controller()->states)
        for (const ember::AnimEvent& ev : st.events) methods.insert(ev.method);
    // Guards against an empty set, with which the loop below would check nothing and pass.
    EXPECT_TRUE(methods.count("EndAnimation") && methods.count("StartEnding"));
    for (const std::string& m : methods) EXPECT_TRUE(e->HasBinding(m)) << m;
}

}  // namespace
}  // namespace emberstep::testing
