// Game controllers through SDL's own virtual controller: plugged in and out, its buttons and its
// left stick read as Input's pad presses. No window: SDL's joystick events need none.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "platform/core/input.hpp"
#include "platform/video/game_pads.hpp"

namespace hh {
namespace {

constexpr Sint16 kFull = 32767;

Sint16 Travel(float share) { return static_cast<Sint16>(share * kFull); }

struct PadsFixture {
    GamePads pads;
    Input input;

    // One frame's events: SDL reads the virtual controller's state when events are pumped.
    std::vector<std::string> Frame() {
        input.BeginFrame();
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) pads.Handle(e, input);
        return input.padDown();
    }
    // Frames until `done` holds, a bounded number of them: plugging in is announced through the
    // event queue, which may take SDL more than one pump.
    template <class F>
    bool FramesUntil(F done) {
        for (int i = 0; i < 100; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
};

// A virtual controller with every button and axis of SDL's layout, in that layout's order.
int AttachController() {
    return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
}

using Presses = std::vector<std::string>;

TEST(GamePads, APluggedInControllersButtonsAndStickArePadPressesUntilItIsPulledOut) {
    PadsFixture t;
    ASSERT_TRUE(t.pads.error().empty()) << t.pads.error();
    ASSERT_EQ(t.pads.count(), 0);
    const int device = AttachController();
    ASSERT_GE(device, 0) << SDL_GetError();
    ASSERT_TRUE(t.FramesUntil([&] { return t.pads.count() == 1; })) << "the plug-in event opens it";
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(stick, nullptr);

    struct Button {
        SDL_GameControllerButton button;
        const char* name;
    };
    const Button buttons[] = {{SDL_CONTROLLER_BUTTON_A, "A"},          {SDL_CONTROLLER_BUTTON_B, "B"},
                              {SDL_CONTROLLER_BUTTON_START, "Start"},  {SDL_CONTROLLER_BUTTON_BACK, "Back"},
                              {SDL_CONTROLLER_BUTTON_DPAD_UP, "DpadUp"}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "DpadRight"}};
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.name);
        SDL_JoystickSetVirtualButton(stick, b.button, SDL_PRESSED);
        EXPECT_EQ(t.Frame(), Presses{b.name});
        EXPECT_EQ(t.Frame(), Presses{}) << "held: no repeat";
        SDL_JoystickSetVirtualButton(stick, b.button, SDL_RELEASED);
        EXPECT_EQ(t.Frame(), Presses{}) << "let go";
    }
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_PRESSED);
    EXPECT_EQ(t.Frame(), Presses{}) << "a button the game does not use";

    // The left stick: one press per push past the dead zone, in the direction it leans most.
    struct Push {
        float x, y;  // shares of full travel, SDL's y down
        Presses expected;
    };
    const Push pushes[] = {
        {0.3f, 0.0f, {}},              // inside the dead zone
        {0.9f, 0.2f, {"DpadRight"}},   // a push
        {1.0f, 0.0f, {}},              // still that push, further
        {0.5f, 0.0f, {}},              // eased off, not back in the middle: still that push
        {0.6f, 0.0f, {}},
        {0.1f, 0.0f, {}},              // back in the middle
        {0.9f, 0.0f, {"DpadRight"}},   // the next push
        {0.0f, 0.0f, {}},
        {-0.2f, -0.95f, {"DpadUp"}},
        {0.0f, 0.0f, {}},
        {-0.8f, 0.7f, {"DpadLeft"}},
        {0.0f, 0.0f, {}},
        {0.1f, 0.7f, {"DpadDown"}},
    };
    for (const Push& p : pushes) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, Travel(p.x));
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, Travel(p.y));
        EXPECT_EQ(t.Frame(), p.expected);
    }
    EXPECT_TRUE(t.input.padActive());

    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    EXPECT_TRUE(t.FramesUntil([&] { return t.pads.count() == 0; })) << "the pull-out event closes it";
}

TEST(GamePads, AControllerPresentAtTheStartIsOpenedOnce) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();  // SDL's virtual devices need the subsystem up
    const int device = AttachController();
    ASSERT_GE(device, 0) << SDL_GetError();
    {
        PadsFixture t;
        EXPECT_EQ(t.pads.count(), 1);
        // SDL announces it as well; that does not open it twice.
        for (int i = 0; i < 5; ++i) t.Frame();
        EXPECT_EQ(t.pads.count(), 1);
    }
    SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
}  // namespace hh
