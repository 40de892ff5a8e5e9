// A pad server on its own thread, as the application runs it, with a short grace period so the
// forced close of plain answers shows within a test.
#pragma once

#include <gtest/gtest.h>

#include "phonepad/pad_server.h"
#include "phonepad/pad_sessions.h"
#include "platform/monotonic_clock.h"
#include "tests/phonepad/phone_socket.h"

namespace testing_support {

constexpr const char* PairingKey = "abcdefgh23";

class PadServerTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(Server.Start({"<p>pad</p>", PairingKey, "Ann's computer", 1000})); }
    // A phone that has upgraded and read the greeting.
    std::unique_ptr<PhoneSocket> Connected() {
        auto phone = std::make_unique<PhoneSocket>(Server.Port());
        EXPECT_TRUE(phone->Upgrade(PairingKey));
        EXPECT_EQ(phone->ReadText(), R"({"mac":"Ann's computer"})");
        return phone;
    }
    // A connected phone that took a slot under this id.
    std::unique_ptr<PhoneSocket> Joined(const std::string& id) {
        auto phone = Connected();
        phone->SendText(R"({"hello":")" + id + R"(","id":")" + id + "\"}");
        EXPECT_EQ(phone->ReadText().substr(0, 8), R"({"slot":)");
        return phone;
    }
    // Waits for a state of the server that the pad thread reaches on its own.
    bool Eventually(const std::function<bool()>& condition, int timeoutMs = 5000) {
        for (int waited = 0; waited < timeoutMs; waited += 10) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    }

    veltrano::phonepad::PadSessions Sessions;
    veltrano::phonepad::PadServer Server{Sessions, veltrano::platform::MonotonicSeconds};
};

} // namespace testing_support
