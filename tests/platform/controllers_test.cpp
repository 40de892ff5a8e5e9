// Game controllers as SDL reports them, and the console ports the pad registry gives them,
// driven through SDL's virtual devices.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <SDL.h>

#include "tests/catalog/event_loop.h"
#include "tests/support/virtual_pad.h"

#include "phonepad/phone_pad.h"
#include "platform/game_controllers.h"

namespace {

using testing_support::VirtualPad;
using veltrano::platform::ControllerState;
using veltrano::platform::GameControllers;

// The same bit layout that ButtonsOf uses; only the bits these tests check are named.
constexpr uint32_t StartBit = 1u << 3, UpBit = 1u << 4, LeftBit = 1u << 6, ABit = 1u << 8, RBit = 1u << 11;

class Controllers : public ::testing::Test {
  protected:
    // Registers the fixture's controllers with the pad registry, so the static VLTPhonePad queries
    // below reflect them.
    void SetUp() override { VLTPhonePad::UseControllers(&controllers); }
    // Unregisters before the member is destroyed, so the registry never keeps a pointer to a dead
    // object.
    void TearDown() override { VLTPhonePad::UseControllers(nullptr); }

    // Expects exactly one listed controller. If there is none, it returns a default state so the
    // test goes on and reports its other failures.
    ControllerState Only() {
        const auto list = controllers.Controllers();
        EXPECT_EQ(list.size(), 1u);
        return list.empty() ? ControllerState{} : list.front();
    }

    GameControllers controllers;
};

TEST_F(Controllers, ConnectedControllerTakesPortZeroAndGivesItBackWhenItLeaves) {
    // Update returns true only when the set of controllers changed: false here with none, true
    // after the connect, false again on the unchanged next call.
    EXPECT_FALSE(controllers.Update());
    EXPECT_EQ(VLTPhonePad::physicalGamepads(), 0u);

    VirtualPad pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    EXPECT_TRUE(controllers.Update());
    EXPECT_FALSE(controllers.Update());
    const ControllerState state = Only();
    EXPECT_EQ(state.Id, pad.Id);
    EXPECT_TRUE(state.FullProfile);
    EXPECT_EQ(state.Name, "Virtual Controller");
    // physicalGamepads is a mask with one bit per occupied port.
    EXPECT_EQ(VLTPhonePad::physicalGamepads(), 0b1u);
    EXPECT_EQ(VLTPhonePad::gamepadOfController(pad.Id), 0);
    EXPECT_EQ(VLTPhonePad::nameOfController(0), "Virtual Controller");
    // A port that no controller holds has no name.
    EXPECT_EQ(VLTPhonePad::nameOfController(1), std::nullopt);

    pad.Detach();
    // Detaching counts as a change, and port 0's bit and name go with the controller.
    EXPECT_TRUE(controllers.Update());
    EXPECT_TRUE(controllers.Controllers().empty());
    EXPECT_EQ(VLTPhonePad::physicalGamepads(), 0u);
    EXPECT_EQ(VLTPhonePad::nameOfController(0), std::nullopt);
}

TEST_F(Controllers, ButtonsAndStickBecomeTheMaskAndBackAsksToLeave) {
    VirtualPad pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    controllers.Update();
    EXPECT_EQ(Only().Buttons, 0u);

    pad.Press(SDL_CONTROLLER_BUTTON_A);
    pad.Press(SDL_CONTROLLER_BUTTON_START);
    pad.Press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    pad.Tilt(SDL_CONTROLLER_AXIS_LEFTY, -32768); // pushed up: SDL's y grows downwards
    // -20000 is enough to count as Left, but stays short of the axis's full range.
    pad.Tilt(SDL_CONTROLLER_AXIS_LEFTX, -20000);
    controllers.Update();
    EXPECT_EQ(Only().Buttons, ABit | StartBit | RBit | UpBit | LeftBit);
    EXPECT_FALSE(Only().Leave);

    pad.Press(SDL_CONTROLLER_BUTTON_A, false);
    pad.Press(SDL_CONTROLLER_BUTTON_START, false);
    pad.Press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    pad.Tilt(SDL_CONTROLLER_AXIS_LEFTY, 0);
    pad.Tilt(SDL_CONTROLLER_AXIS_LEFTX, 0);
    // Back sets Leave rather than a mask bit, so Buttons stays 0 after every other release.
    pad.Press(SDL_CONTROLLER_BUTTON_BACK);
    controllers.Update();
    EXPECT_EQ(Only().Buttons, 0u);
    EXPECT_TRUE(Only().Leave);
}

TEST_F(Controllers, PortsFollowConnectionOrderAndFreedPortsAreReused) {
    VirtualPad first(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    // Given an empty name, the controller shows as "Controller" (checked below).
    VirtualPad second(SDL_JOYSTICK_TYPE_GAMECONTROLLER, "");
    controllers.Update();
    EXPECT_EQ(VLTPhonePad::gamepadOfController(first.Id), 0);
    EXPECT_EQ(VLTPhonePad::gamepadOfController(second.Id), 1);
    EXPECT_EQ(VLTPhonePad::nameOfController(1), "Controller");
    EXPECT_EQ(VLTPhonePad::physicalGamepads(), 0b11u);

    // The second keeps its port when the first leaves; a newcomer takes the free port 0.
    first.Detach();
    controllers.Update();
    // Only bit 1 stays set; port 0 is now free.
    EXPECT_EQ(VLTPhonePad::physicalGamepads(), 0b10u);
    VirtualPad third(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    controllers.Update();
    EXPECT_EQ(VLTPhonePad::gamepadOfController(second.Id), 1);
    EXPECT_EQ(VLTPhonePad::gamepadOfController(third.Id), 0);
}

// Only four ports exist. Update gives the first four connections ports 0 to 3, and the fifth
// drives port 0 alongside the first without changing the mask.
TEST_F(Controllers, FiveControllersFillFourPortsAndTheExtraOneDrivesPortZero) {
    std::vector<std::unique_ptr<VirtualPad>> pads;
    for (int k = 0; k < 5; ++k)
        pads.push_back(std::make_unique<VirtualPad>(SDL_JOYSTICK_TYPE_GAMECONTROLLER));
    controllers.Update();
    EXPECT_EQ(VLTPhonePad::physicalGamepads(), 0b1111u);
    EXPECT_EQ(VLTPhonePad::gamepadOfController(pads[3]->Id), 3);
    EXPECT_EQ(VLTPhonePad::gamepadOfController(pads[4]->Id), 0);

    // Once a port is free the waiting controller gets it.
    pads[2]->Detach();
    controllers.Update();
    // The waiting pad moves into the freed port 2, so all four bits stay set.
    EXPECT_EQ(VLTPhonePad::gamepadOfController(pads[4]->Id), 2);
    EXPECT_EQ(VLTPhonePad::physicalGamepads(), 0b1111u);
}

// A joystick with no standard mapping is listed with FullProfile false, but it takes no port and
// sets no bit.
TEST_F(Controllers, JoystickWithoutStandardMappingIsListedButGetsNoPort) {
    VirtualPad stick(SDL_JOYSTICK_TYPE_UNKNOWN, "Arcade Stick");
    controllers.Update();
    const ControllerState state = Only();
    EXPECT_FALSE(state.FullProfile);
    EXPECT_EQ(state.Name, "Arcade Stick");
    EXPECT_EQ(VLTPhonePad::physicalGamepads(), 0u);
    EXPECT_EQ(VLTPhonePad::nameOfController(0), std::nullopt);
}

// No game runs here and nobody calls Update(): the application's event loop alone must notice the
// controller, so that the pad registry (and the menus it drives) knows it.
TEST(ControllersOutsideGames, ConnectionsAreFollowedFromTheEventLoop) {
    // QCoreApplication keeps references to argc and argv, so both must outlive it.
    int argc = 1;
    char name[] = "platform_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    GameControllers controllers;
    VLTPhonePad::UseControllers(&controllers);

    auto pad = std::make_unique<VirtualPad>(SDL_JOYSTICK_TYPE_GAMECONTROLLER);
    // Only the application's event loop runs here; RunEventsUntil spins it until the predicate
    // holds or the 5000 limit passes.
    EXPECT_TRUE(
        testing_support::RunEventsUntil([] { return VLTPhonePad::physicalGamepads() == 0b1u; }, 5000));
    EXPECT_EQ(controllers.Controllers().size(), 1u);
    // Destroying the virtual pad disconnects it, which the event loop must notice without any call
    // to Update.
    pad.reset();
    EXPECT_TRUE(testing_support::RunEventsUntil([] { return VLTPhonePad::physicalGamepads() == 0u; }, 5000));
    EXPECT_TRUE(controllers.Controllers().empty());
    // Unregisters before the local controllers go out of scope.
    VLTPhonePad::UseControllers(nullptr);
}

} // namespace
