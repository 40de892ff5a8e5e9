// Connecting and disconnecting the core's ports as controllers and phones come and go.
#include <gtest/gtest.h>

#include "player/port_check.h"

namespace {

using veltrano::host::CheckPorts;
using veltrano::host::PortMessage;

// Runs CheckPorts on the bitmask of physical controllers and the four phone flags, lets it update
// `connected` in place, and joins each change's PortMessage in the order CheckPorts returns them.
// Bit n stands for the port printed as gamepad n+1.
std::string Messages(uint32_t physical, const std::array<bool, 4>& phones, std::array<bool, 4>& connected) {
    std::string text;
    for (const auto& change : CheckPorts(physical, phones, connected))
        text += PortMessage(change);
    return text;
}

TEST(PortCheck, PortsFollowControllersAndPhones) {
    std::array<bool, 4> connected{true, false, false, false}; // port 1 is marked at start-up
    EXPECT_EQ(Messages(0, {}, connected), "");
    // 0b1010 has bits 1 and 3 set, so gamepads 2 and 4 connect; gamepad 1 was already marked and
    // yields no message.
    EXPECT_EQ(Messages(0b1010, {}, connected), "gamepad 2 connected\ngamepad 4 connected\n");
    // Bit 1 stays set, phones[2] adds gamepad 3 and bit 3 is now clear, so gamepad 4 disconnects.
    EXPECT_EQ(Messages(0b0010, {false, false, true, false}, connected),
              "gamepad 3 connected\ngamepad 4 disconnected\n");
    EXPECT_EQ(Messages(0b0010, {false, false, true, false}, connected), ""); // nothing changed
    // Gamepad 1 is expected to stay connected although neither a controller nor a phone is there.
    EXPECT_EQ(Messages(0, {}, connected), "gamepad 2 disconnected\ngamepad 3 disconnected\n");
}

// Starting with no port marked, an empty check still connects port 1, and only once.
TEST(PortCheck, PortOneIsAlwaysConnected) {
    std::array<bool, 4> connected{};
    EXPECT_EQ(Messages(0, {}, connected), "gamepad 1 connected\n");
    EXPECT_TRUE(connected[0]);
    EXPECT_EQ(Messages(0, {}, connected), "");
}

} // namespace
