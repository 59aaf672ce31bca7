// A controller plugged in through SDL's virtual joystick drives the hero as the
// keys do: the d-pad and the left stick walk, "a" jumps.
#include <SDL.h>

#include "engine/input/SdlInputSource.h"
#include "tests/game/player/HeroFixture.h"

using namespace emberstep;
using namespace emberstep::testing;

namespace {
// Sets the buttons and stick of an SDL virtual joystick and checks that the hero walks, jumps,
// attacks and flies from them. PadFrames carries each change through: SDL updates the joystick,
// the input source reads SDL's events into the frame, and Frame() plays it. The setup starts SDL,
// creates the source, attaches the device and then runs frames until the game counts one pad.
struct Gamepad : HeroFixture {
    std::unique_ptr<ember::SdlInputSource> source;
    SDL_Joystick* joy = nullptr;
    int index = -1;

    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        HeroFixture::SetUp();
        StartRun();
        Float();
        PutHero(0, 10);
        rb->SetVelocity({0, 0});
        source = std::make_unique<ember::SdlInputSource>();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Emberstep hero pad";
        index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        // The source opens the controller when it hears of it.
        PadFrames(3);
        ASSERT_EQ(input->padCount(), 1);
        // SDL finds a joystick by its instance id only while it is open, so this has to come after
        // the frames in which the source opens it.
        joy = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
        ASSERT_NE(joy, nullptr);
    }
    void TearDown() override {
        source.reset();
        // GoogleTest runs TearDown even when SetUp stopped at a failed ASSERT; index is still
        // negative if no device was attached.
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        SDL_Quit();
    }
    // Game frames whose input comes from SDL, as in the windowed game.
    void PadFrames(int n) {
        for (int i = 0; i < n; ++i) {
            // The update turns the state set on the virtual joystick into events, so it comes
            // before the read.
            SDL_JoystickUpdate();
            source->Read(frame);
            Frame();
        }
    }
};
}  // namespace

TEST_F(Gamepad, DpadAndStickWalkAndAJumps) {
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
    PadFrames(4);  // the turn, then walking
    EXPECT_EQ(hero->Direction, 1);
    EXPECT_FLOAT_EQ(rb->velocity().x, 7.5f);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0);
    PadFrames(2);
    EXPECT_EQ(rb->velocity().x, 0) << "letting go stops him";

    // -32768 is the far left end of the axis, and the 0 set further down is the stick at rest.
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    PadFrames(4);
    EXPECT_EQ(hero->Direction, -1);
    EXPECT_FLOAT_EQ(rb->velocity().x, -7.5f);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 0);
    PadFrames(2);
    EXPECT_EQ(rb->velocity().x, 0);

    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
    PadFrames(2);
    EXPECT_FALSE(hero->jumpAvaliable);
    EXPECT_FLOAT_EQ(rb->velocity().y, 9.5f);
    hero->RecoverJump();
    PadFrames(5);
    EXPECT_TRUE(hero->jumpAvaliable) << "a held button is not a new press";
}

TEST_F(Gamepad, FaceButtonsAttackAndShouldersFly) {
    Seconds(0.6f);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_X, 1);
    PadFrames(2);
    EXPECT_TRUE(hero->isAttacking);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_X, 0);
    hero->flyingGauage = 100;
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
    PadFrames(2);
    EXPECT_TRUE(hero->Wingged);
}
