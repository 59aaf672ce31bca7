/*
 * Plugs a virtual controller into SDL and follows its buttons, stick and unplugging through
 * SdlInputSource into the answers Input gives. A change set on the joystick reaches the checks
 * through ReadUntil, which updates SDL, reads a frame and applies it. Each source is local to a
 * test body, so it is gone before TearDown shuts SDL down.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/input/SdlInputSource.h"

using namespace ember;

namespace {
// A controller plugged in through SDL's virtual joystick, as a real one would be.
class VirtualPad : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }

    int Attach() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Emberstep test pad";
        int index = SDL_JoystickAttachVirtualEx(&desc);
        return index;
    }
    // Reads frames until `done` holds or a few tries have passed.
    template <class F>
    void ReadUntil(SdlInputSource& src, Input& in, F&& done) {
        for (int i = 0; i < 20; ++i) {
            InputFrame f;
            // SDL hands on values set on a virtual joystick only when joysticks are updated, so
            // this comes before the read; twenty rounds bound the wait if the state never arrives.
            SDL_JoystickUpdate();
            src.Read(f);
            in.Apply(f);
            if (done()) return;
        }
    }
};
}  // namespace

TEST_F(VirtualPad, HotPlugButtonsAndUnplug) {
    SdlInputSource src;
    Input in;
    int index = Attach();
    ASSERT_GE(index, 0) << SDL_GetError();
    ReadUntil(src, in, [&] { return in.padCount() == 1; });
    ASSERT_EQ(in.padCount(), 1);
    EXPECT_EQ(src.openControllers(), 1);

    // The lookup goes by instance id, not by device index, and finds only joysticks that are open,
    // so the source must have opened the pad first.
    SDL_Joystick* joy = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(joy, nullptr);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 1);
    bool sawDown = false;
    ReadUntil(src, in, [&] { return sawDown = in.GetButtonDown("a"); });
    EXPECT_TRUE(sawDown);
    EXPECT_TRUE(in.GetButton("a"));

    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    ReadUntil(src, in, [&] { return in.leftStick().x > 0.99f; });
    // 32767 / 32768 is 0.99997, so the tolerance accepts that scale as well as an exact 1.
    EXPECT_NEAR(in.leftStick().x, 1.0f, 1e-4f);

    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, 0);
    ReadUntil(src, in, [&] { return !in.GetButton("a"); });
    EXPECT_FALSE(in.GetButton("a"));

    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    ReadUntil(src, in, [&] { return in.padCount() == 0; });
    EXPECT_EQ(in.padCount(), 0);
    EXPECT_EQ(src.openControllers(), 0);
}

TEST_F(VirtualPad, UserMappingFileIsLoadedFromThePrefFolder) {
    const char* base = std::getenv("EMBERSTEP_TEST_TMP");
    std::filesystem::path dir = std::filesystem::path(base ? base : "/tmp") / "pad_mapping_test";
    std::filesystem::create_directories(dir);
    {
        // The inner block closes the stream, so the line is on disk before the source reads it.
        std::ofstream out(dir / "gamecontrollerdb.txt");
        out << "03000000ab1200001234000000000000,Emberstep Test Mapping,a:b0,b:b1,platform:Linux,\n";
    }
    SdlInputSource src(dir.string());
    EXPECT_EQ(src.mappingsAdded(), 1);
    SdlInputSource none((dir / "absent").string());
    EXPECT_EQ(none.mappingsAdded(), 0);
}
