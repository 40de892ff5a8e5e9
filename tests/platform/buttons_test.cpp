// The console buttons a full-profile controller's controls give.
#include <gtest/gtest.h>

#include "platform/game_controllers.h"

namespace {

using veltrano::platform::ButtonsOf;
using veltrano::platform::RawControls;

// One bit per console button in the masks that ButtonsOf returns. Every check compares a whole
// mask, so any extra bit makes a case fail.
constexpr uint32_t B = 1u << 0, Y = 1u << 1, Start = 1u << 3, Up = 1u << 4, Down = 1u << 5, Left = 1u << 6,
                   Right = 1u << 7, A = 1u << 8, X = 1u << 9, L = 1u << 10, R = 1u << 11;

// One table row: a label shown when the row fails, the raw controls, and the exact mask expected.
struct Case {
    const char* what;
    RawControls controls;
    uint32_t buttons;
};

// Builds controls where only the stick is moved. Stick y is positive upwards here.
RawControls Stick(float x, float y) {
    RawControls c;
    c.StickX = x;
    c.StickY = y;
    return c;
}

// Starts from fresh controls and lets the lambda set only the fields a case names.
template <typename Set> RawControls With(Set set) {
    RawControls c;
    set(c);
    return c;
}

TEST(ButtonsOf, MapsEveryControl) {
    // The stick rows show the deadzone: 0.6 gives a direction but exactly ±0.5 gives none, so a
    // push must pass half strictly. A 0.7 diagonal sets both of its directions.
    const Case cases[] = {
        {"nothing", RawControls{}, 0},
        {"d-pad up", With([](RawControls& c) { c.DpadUp = true; }), Up},
        {"d-pad down", With([](RawControls& c) { c.DpadDown = true; }), Down},
        {"d-pad left", With([](RawControls& c) { c.DpadLeft = true; }), Left},
        {"d-pad right", With([](RawControls& c) { c.DpadRight = true; }), Right},
        {"stick up (y grows upwards)", Stick(0, 0.6f), Up},
        {"stick down", Stick(0, -0.6f), Down},
        {"stick left", Stick(-0.6f, 0), Left},
        {"stick right", Stick(0.6f, 0), Right},
        {"stick diagonal up-right", Stick(0.7f, 0.7f), Up | Right},
        {"stick diagonal down-left", Stick(-0.7f, -0.7f), Down | Left},
        {"stick at exactly half", Stick(0.5f, -0.5f), 0},
        {"stick at exactly minus half", Stick(-0.5f, 0.5f), 0},
        {"d-pad and stick the same way", With([](RawControls& c) {
             // The d-pad and the stick both give Left, and the two merge into one Left bit.
             c.DpadLeft = true;
             c.StickX = -1;
         }),
         Left},
        {"face buttons", With([](RawControls& c) { c.A = c.B = c.X = c.Y = true; }), A | B | X | Y},
        {"shoulders", With([](RawControls& c) { c.LeftShoulder = c.RightShoulder = true; }), L | R},
        {"menu is Start", With([](RawControls& c) { c.Menu = true; }), Start},
        {"options is no button", With([](RawControls& c) { c.Options = true; }), 0},
        {"guide and triggers are no buttons", With([](RawControls& c) {
             // Even at full press, Guide and both triggers give no button under the default map.
             c.Guide = true;
             c.LeftTrigger = c.RightTrigger = 1;
         }),
         0},
    };
    // Streaming the label into the expectation names the failing row.
    for (const Case& c : cases)
        EXPECT_EQ(ButtonsOf(c.controls), c.buttons) << c.what;
}

TEST(ButtonsOf, ARemappedControlGivesItsNewButtonOnly) {
    using veltrano::platform::Control;
    // The map is indexed by button bit number. Each entry holds the Control that presses that
    // button.
    veltrano::platform::ControllerMap map = veltrano::platform::DefaultControllerMap();
    map[8] = Control::LeftTrigger; // A on the left trigger
    map[0] = Control::A;           // B on the A button
    // Index 0 is B's bit, so pressing the A control now gives B.
    EXPECT_EQ(ButtonsOf(With([](RawControls& c) { c.A = true; }), map), B);
    // A trigger at 0.9 counts as pressed for the A it now drives.
    EXPECT_EQ(ButtonsOf(With([](RawControls& c) { c.LeftTrigger = 0.9f; }), map), A);
    // No entry names the B control any more, so pressing it gives nothing.
    EXPECT_EQ(ButtonsOf(With([](RawControls& c) { c.B = true; }), map), 0u);
    // The stick gives directions whatever the map says.
    map[4] = Control::None;
    EXPECT_EQ(ButtonsOf(Stick(0, 1), map), Up);
    // With both the d-pad and X held, FirstPressed reports X.
    EXPECT_EQ(veltrano::platform::FirstPressed(With([](RawControls& c) { c.DpadDown = c.X = true; })),
              Control::X);
}

} // namespace
