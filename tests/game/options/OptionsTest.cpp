// The options as the settings store keeps them across starts, the hand layout on
// the pads, the letterbox and best-fit rules, and the colour window's locks and
// choices.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Vibrator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/services/App.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UIImage.h"
#include "game/enemies/SpiritEnemy.h"
#include "game/flow/GameEntry.h"
#include "game/flow/GameInput.h"
#include "game/flow/GameManager.h"
#include "game/menus/Colors.h"
#include "game/meta/AlternativeBestFit.h"
#include "game/meta/CameraLetterBox.h"
#include "game/meta/SaveData.h"
#include "game/player/Player.h"
#include "game/world/FollowingCamera.h"
#include "tests/engine/services/TempFolder.h"
#include "tests/game/GameOnFolder.h"

using namespace emberstep;
using ember::testing::TempFolder;
namespace key = settings_key;

namespace {

// One start of the game on a settings folder, as the application makes it.
struct Game : emberstep::testing::GameOnFolder {
    // A Game reads what an earlier Game or Preset left in the folder, so building a second one on
    // the same path stands for the next start.
    explicit Game(const std::string& folder)
        : GameOnFolder(folder, emberstep::testing::GameOnFolderOptions().Quiet()) {}
    ember::SettingsStore& store() { return services->settings(); }
    GameInput& input() { return GameInput::Of(*gm); }
    // The true argument includes inactive entries, so an entry is found while the colour window is
    // still closed. A name that matches nothing records a failure and gives null.
    Colors* Entry(const std::string& name) {
        std::vector<Colors*> all;
        gm->ColorUI->GetComponentsInChildren<Colors>(all, true);
        for (Colors* c : all)
            if (c->gameObject()->name() == name) return c;
        ADD_FAILURE() << "no colour entry " << name;
        return nullptr;
    }
};

// Writes settings before any game has started on the folder.
void Preset(const std::string& folder, const std::function<void(ember::SettingsStore&)>& fill) {
    // The store lives for this function alone, so the file is written and the store gone before a
    // Game opens the same folder.
    ember::SettingsStore store(folder);
    fill(store);
    // ASSERT_TRUE returns from the function it stands in, which is why Preset returns void. A
    // failed save ends Preset and marks the test failed, but the caller runs on.
    ASSERT_TRUE(store.Save());
}

}  // namespace

// Each case gets its own settings file, starts a game on it and checks both the manager's numbers
// and the audio sources they were applied to. A volume counts when both are stored: music 0.3 on
// its own still gives 1.0 and 0.8, while 0.3 with 0.5 is taken as it stands.
TEST(Options, StoredValuesAtStartUp) {
    using Fill = std::function<void(ember::SettingsStore&)>;
    struct Case {
        const char* what;
        Fill fill;
        float music, sound;
        // The hand expected after the start. The key is called RightHanded, yet a stored 1 means
        // left-handed, and so does the out-of-range 5.
        int hand;
    } cases[] = {
        {"fresh install", [](ember::SettingsStore&) {}, 1.0f, 0.8f, GameManager::RightHanded},
        {"music alone", [](ember::SettingsStore& s) { s.SetFloat(key::MusicVolume, 0.3f); }, 1.0f, 0.8f,
         GameManager::RightHanded},
        {"sound alone", [](ember::SettingsStore& s) { s.SetFloat(key::SoundVolume, 0.2f); }, 1.0f, 0.8f,
         GameManager::RightHanded},
        {"both volumes",
         [](ember::SettingsStore& s) {
             s.SetFloat(key::MusicVolume, 0.3f);
             s.SetFloat(key::SoundVolume, 0.5f);
         },
         0.3f, 0.5f, GameManager::RightHanded},
        {"volume past its range",
         [](ember::SettingsStore& s) {
             // Both keys are present, so the pair is accepted and then held to 0..1: 3.5 becomes 1
             // and -1 becomes 0. The defaults would have given 0.8 for the sound, so the two
             // outcomes can be told apart.
             s.SetFloat(key::MusicVolume, 3.5f);
             s.SetFloat(key::SoundVolume, -1.0f);
         },
         1.0f, 0.0f, GameManager::RightHanded},
        {"left hand", [](ember::SettingsStore& s) { s.SetInt(key::RightHanded, 1); }, 1.0f, 0.8f,
         GameManager::LeftHanded},
        {"hand 5", [](ember::SettingsStore& s) { s.SetInt(key::RightHanded, 5); }, 1.0f, 0.8f,
         GameManager::LeftHanded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps the keys one case stores from showing up in the next.
        TempFolder folder;
        Preset(folder.path(), c.fill);
        Game g(folder.path());
        EXPECT_FLOAT_EQ(g.gm->currentMusicVolume, c.music);
        EXPECT_FLOAT_EQ(g.gm->currentSoundVolume, c.sound);
        EXPECT_EQ(g.gm->currentHand(), c.hand);
        EXPECT_FLOAT_EQ(g.gm->Main1Bgm->volume, c.music);
        EXPECT_FLOAT_EQ(g.gm->Sfx->volume, c.sound);
        // These keys exist even on the fresh install, so start-up itself must write them. The
        // check has to come before SaveOptions below, which could otherwise be what put them
        // there.
        for (const char* k : {key::MusicVolume, key::SoundVolume, key::RightHanded, key::ReducedShake})
            EXPECT_TRUE(g.store().HasKey(k)) << k;
        // The next save writes the hand as 0 or 1, whatever was stored.
        g.gm->SaveOptions();
        // The default -1 is neither hand, so a missing key cannot pass for a stored choice. For
        // the "hand 5" case this reads 1.
        EXPECT_EQ(g.store().GetInt(key::RightHanded, -1), c.hand);
    }
}

// Starting from a left-handed preset makes the first click, on the right hand, a real change. The
// two pads must swap within the click, with no frame run in between.
TEST(Options, HandLayoutSwapsThePadsAtOnceAndIsKept) {
    TempFolder folder;
    Preset(folder.path(),
           [](ember::SettingsStore& s) { s.SetInt(key::RightHanded, GameManager::LeftHanded); });
    {
        Game g(folder.path());
        GameInput& pads = g.input();
        EXPECT_TRUE(pads.LeftPad->activeSelf());
        EXPECT_FALSE(pads.RightPad->activeSelf());

        g.gm->ClickRightHandButton();
        EXPECT_TRUE(pads.RightPad->activeSelf());
        EXPECT_FALSE(pads.LeftPad->activeSelf());
        // The chosen hand's label takes the bright end of the hero's colour and the other label
        // goes to black, so both have to be repainted on a click.
        EXPECT_EQ(g.gm->RightHandText->color, g.gm->PlayerColor.max);
        EXPECT_EQ(g.gm->LeftHandText->color, g.gm->Black.max);
        EXPECT_EQ(g.store().GetInt(key::RightHanded, -1), GameManager::RightHanded);

        // The store holds the right hand at this point. The second start below can come up
        // left-handed only if this click is saved too, even though left was also the preset.
        g.gm->ClickLeftHandButton();
        EXPECT_TRUE(pads.LeftPad->activeSelf());
        EXPECT_FALSE(pads.RightPad->activeSelf());
    }
    // The first game has been destroyed with its block, so this one knows the choice from the
    // folder alone.
    Game again(folder.path());
    EXPECT_EQ(again.gm->currentHand(), GameManager::LeftHanded);
    EXPECT_TRUE(again.input().LeftPad->activeSelf());
}

// The sliders count whole steps from 0 to the volume in tenths: step 7 is volume 0.7, and opening
// the options window must turn 0.7 back into step 7.
TEST(Options, SlidersSetVolumesInTenthsAndTheWindowShowsThemAgain) {
    TempFolder folder;
    {
        Game g(folder.path());
        g.gm->SlideMusicVolume(7);
        g.gm->SlideSFXVolume(0);
        // Compared exactly, with the same multiplication the expectation uses. The second start
        // repeats the exact comparison, so storing and loading must not change the float.
        EXPECT_EQ(g.gm->currentMusicVolume, 7 * 0.1f);
        // The third music source and the gem sound are checked here, where the start-up test looks
        // at the first music source and the general sound, so a volume has to reach more than one
        // source of its kind.
        EXPECT_FLOAT_EQ(g.gm->Main3Bgm->volume, 7 * 0.1f);
        EXPECT_FLOAT_EQ(g.gm->GemSfx->volume, 0);
    }
    Game g(folder.path());
    EXPECT_EQ(g.gm->currentMusicVolume, 7 * 0.1f);
    // The sliders are read after the window opens, because opening it is the moment they have to
    // show the loaded volumes.
    g.gm->ClickOptionsButton();
    EXPECT_TRUE(g.gm->OptionsUI->activeInHierarchy());
    EXPECT_FLOAT_EQ(g.gm->MusicSliders.front()->value(), 7);
    EXPECT_FLOAT_EQ(g.gm->SoundSliders.front()->value(), 0);
    // Moving the slider itself drives the same handler.
    g.gm->MusicSliders.front()->SetValue(3);
    // Read from the store and not from the manager, so moving the slider must save as well as set
    // the volume.
    EXPECT_EQ(g.store().GetFloat(key::MusicVolume, -1), 3 * 0.1f);
}

// One click takes the shake from full to off: the camera's scale goes from 1 to 0 at once, and the
// option is stored in the same call.
TEST(Options, ShakeOptionReachesTheCameraAndIsKept) {
    TempFolder folder;
    {
        Game g(folder.path());
        // The camera is reached through a static pointer that the running game sets, so it is
        // checked before the first use.
        ASSERT_NE(FollowingCamera::instance, nullptr);
        EXPECT_FLOAT_EQ(FollowingCamera::instance->shakeScale, 1);
        g.gm->ClickShakeButton();
        EXPECT_FLOAT_EQ(FollowingCamera::instance->shakeScale, 0);
        EXPECT_EQ(g.store().GetInt(key::ReducedShake, -1), GameManager::kShakeOff);
    }
    Game g(folder.path());
    EXPECT_EQ(g.gm->shakeOption, GameManager::kShakeOff);
    // No click happened in this game, so the scale of 0 shows that start-up hands the loaded
    // option to the new camera.
    EXPECT_FLOAT_EQ(FollowingCamera::instance->shakeScale, 0);
}

// The viewport is given in fractions of the screen. On 2400x1080, 16:9 at full height is 1920
// wide, so the width is 1920 / 2400 = 0.8 with 0.1 left on each side. On 1080x1920 the height is
// 607.5, which is 0.316406 of 1920, and half the rest, 0.341797, lies below and above.
TEST(LetterBox, ViewportKeepsSixteenByNine) {
    struct Case {
        float w, h;
        ember::Rect expect;
    } cases[] = {
        {2400, 1080, {0.1f, 0, 0.8f, 1}},
        {1080, 1920, {0, 0.341797f, 1, 0.316406f}},
        {1920, 1080, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        const ember::Rect r = CameraLetterBox::ViewportFor(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The expected fractions are rounded to six digits, so they are compared with a tolerance
        // and not exactly.
        EXPECT_NEAR(r.x, c.expect.x, 1e-4);
        EXPECT_NEAR(r.y, c.expect.y, 1e-4);
        EXPECT_NEAR(r.w, c.expect.w, 1e-4);
        EXPECT_NEAR(r.h, c.expect.h, 1e-4);
    }
}

TEST(LetterBox, TheGameCameraGetsABackdropBehindIt) {
    TempFolder folder;
    Game g(folder.path());
    auto* box = g.gm->gameCamera->GetComponent<CameraLetterBox>();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->letterBoxCamera, nullptr);
    EXPECT_EQ(box->letterBoxCamera->gameObject()->name(), CameraLetterBox::kBackdropName);
    // A mask of 0 selects no layer, so this camera draws no object of the scene and leaves just
    // its background in the bars.
    EXPECT_EQ(box->letterBoxCamera->cullingMask, 0u);
    // The lower depth puts the backdrop before the game camera in drawing order. At the same or a
    // higher depth it could paint over the game picture.
    EXPECT_LT(box->letterBoxCamera->depth, g.gm->gameCamera->depth);
}

TEST(BestFit, SizeFollowsTheTighterSideOfTheBox) {
    struct Case {
        // The preferred size is the text measured at font size 100, as the frame test further down
        // does it. A box of 200x50 against 400x120 allows 100 * 200 / 400 = 50 by width and 41 by
        // height, and the smaller one counts.
        ember::Vec2 box, preferred;
        // A result of 0 is not a font size but the answer for an empty box: keep the size the text
        // has.
        int size;
    } cases[] = {
        {{200, 50}, {400, 120}, 40},  // ratios 2 and 2.4: 41, under the height 50, less one
        {{400, 30}, {200, 20}, 29},   // room for 150, held to the height 30, less one
        {{10, 2}, {400, 120}, 1},     // never below the smallest size
        {{0, 50}, {400, 120}, 0},     // an empty box leaves the size alone
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlternativeBestFit::FitSize(c.box, c.preferred), c.size) << c.box.x << "x" << c.box.y;
}

TEST(ColorWindow, EntriesOpenAtTheirStarTotalEachTimeTheWindowOpens) {
    TempFolder folder;
    Game g(folder.path());
    Colors* green = g.Entry("PlayerColorGreen");
    ASSERT_NE(green, nullptr);
    // The cases use one star less than the requirement, and later zero stars. Both mean "locked"
    // only while the requirement is above zero.
    ASSERT_GT(green->RequiredStar, 0);
    struct {
        int stars;
        // The order matters: open at exactly the required total, locked one star short, then open
        // again. An entry that once opened and then stayed open would fail the second case.
        bool locked;
    } cases[] = {{green->RequiredStar, false}, {green->RequiredStar - 1, true}, {green->RequiredStar, false}};
    for (const auto& c : cases) {
        g.gm->TotalStars = c.stars;
        // Changing TotalStars by itself is not enough; the entries compare it with their
        // requirement when the window is opened, so the window is opened in each round.
        g.gm->ClickColorButton();
        EXPECT_EQ(green->Locked, c.locked) << c.stars;
        EXPECT_EQ(green->Lock->activeSelf(), c.locked) << c.stars;
        EXPECT_EQ(green->ColorName->enabled(), !c.locked) << c.stars;
    }

    // A closed entry answers with the refusal and changes nothing.
    g.gm->TotalStars = 0;
    g.gm->ClickColorButton();
    // Whatever sounds were recorded up to here are dropped, so that the list below holds the
    // answer to the press alone.
    g.mixer->ClearRecentSounds();
    green->gameObject()->GetComponent<ember::Button>()->Press();
    EXPECT_EQ(g.gm->playerColorData, "Blue");
    // Asserted, not just expected, because the next line reads the first element. One sound
    // exactly means the refusal is not joined by a second one.
    ASSERT_EQ(g.mixer->RecentSounds().size(), 1u);
    EXPECT_EQ(g.mixer->RecentSounds()[0], "Sfx_Gem@0.25");
}

TEST(ColorWindow, ChoosingRepaintsHeroAndEnemiesAndIsKept) {
    TempFolder folder;
    {
        Game g(folder.path());
        // Plenty of stars, so the star requirement does not stand in the way of the two choices
        // below.
        g.gm->TotalStars = 1000;
        g.gm->ClickColorButton();
        // Opening the window sets this flag, and the second start at the end checks that it is
        // kept along with the colours.
        EXPECT_EQ(g.gm->colorButtonData, 1);
        g.Entry("PlayerColorGreen")->SelectColor();
        g.Entry("EnemyColorPurple")->SelectColor();
        EXPECT_EQ(g.gm->PlayerColor.min, g.gm->Green.min);
        EXPECT_EQ(g.gm->EnemyColor.min, g.gm->Purple.min);
        EXPECT_EQ(g.gm->player->playerColor.min, g.gm->Green.min);
        // Counted because the checks inside ForEach would pass without running if the pool were
        // empty.
        int spirits = 0;
        g.gm->SpiritPool.ForEach([&](SpiritEnemy* e) {
            ++spirits;
            EXPECT_EQ(e->enemyColor.min, g.gm->Purple.min);
        });
        EXPECT_GT(spirits, 0);
        // The menu's figure is the same hero, in the same colour.
        ASSERT_FALSE(g.gm->heroColoredImage.empty());
        for (const ember::UIImage* i : g.gm->heroColoredImage) EXPECT_EQ(i->color, g.gm->Green.min);
        // The chosen mark moves with the choice, on that side only.
        EXPECT_TRUE(g.Entry("PlayerColorGreen")->Chosen->activeSelf());
        // Blue and Red are the colours the game starts with, so their marks must go out when Green
        // and Purple are chosen. Picking the enemy's colour after the hero's must leave the Green
        // mark lit.
        EXPECT_FALSE(g.Entry("PlayerColorBlue")->Chosen->activeSelf());
        EXPECT_TRUE(g.Entry("EnemyColorPurple")->Chosen->activeSelf());
        EXPECT_FALSE(g.Entry("EnemyColorRed")->Chosen->activeSelf());
        // Quitting right after the choice must not lose it.
    }
    // Nothing called a save between the choice and this start, so SelectColor has to store the
    // names itself.
    Game g(folder.path());
    EXPECT_EQ(g.gm->playerColorData, "Green");
    EXPECT_EQ(g.gm->enemyColorData, "Purple");
    EXPECT_EQ(g.gm->colorButtonData, 1);
    EXPECT_EQ(g.gm->player->playerColor.min, g.gm->Green.min);
}

TEST(Options, FullScreenButtonSwitchesTheWindow) {
    TempFolder folder;
    Game g(folder.path());
    bool full = false;
    // The window is replaced by a local flag: the first handler reports the state and the second
    // one sets it. The button must read the state and ask for the opposite, since two presses go
    // on and then off.
    ember::App::Instance().SetFullScreenHandlers([&] { return full; }, [&](bool on) { full = on; });
    g.gm->ClickFullScreenButton();
    EXPECT_TRUE(full);
    g.gm->ClickFullScreenButton();
    EXPECT_FALSE(full);
    // The App is a single shared instance that outlives this test, and the handlers refer to a
    // local variable. They are taken out before that variable goes.
    ember::App::Instance().SetFullScreenHandlers({}, {});
}

TEST(BestFit, TheTextIsSizedAgainWhenItChanges) {
    ember::Scene scene;
    ember::Canvas* canvas = ember::ui::CreateCanvas(scene, "Canvas");
    ember::Text* text = ember::ui::CreateText(ember::ui::Of(canvas), "Caption",
                                              ember::RectDef::Centered({0, 0}, {400, 80}), "Play");
    text->gameObject()->AddComponent<AlternativeBestFit>();
    // The size is worked out while a frame runs, not when the component is added or the text is
    // set, so a frame comes before each check.
    scene.Frame(1.0f / 121);
    // The expectation calls FitSize itself, with the text measured at 100, so this test covers the
    // connection between text, box and size. The arithmetic has its own test above.
    EXPECT_EQ(text->fontSize, float(AlternativeBestFit::FitSize({400, 80}, text->PreferredSize(100))));
    const float shortSize = text->fontSize;
    text->SetText("A much longer caption than before");
    scene.Frame(1.0f / 121);
    EXPECT_EQ(text->fontSize, float(AlternativeBestFit::FitSize({400, 80}, text->PreferredSize(100))));
    // Without this the test would also pass if both captions came out at the same size, for
    // instance when the box height alone decided it.
    EXPECT_LT(text->fontSize, shortSize);
}
