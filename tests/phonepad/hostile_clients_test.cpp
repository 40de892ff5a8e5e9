// Four phones keep playing while a hundred connections misbehave: heads that never end, heads
// too long, wrong keys, and one paired client flooding pings and texts. Every press still
// arrives, and what the server holds stays bounded.
#include <atomic>
#include <thread>

#include "tests/phonepad/pad_server_fixture.h"

using namespace testing_support;

namespace {

constexpr int Stalled = 100;

// A paired client that sends pings and texts as fast as it can and reads what comes back, so
// the server's writes never wait on it.
class Flooder {
  public:
    explicit Flooder(PhoneSocket& socket) : Socket(socket) {
        Writer = std::thread([this] {
            const std::string burst = MaskedFrame(9, std::string(125, 'p')) + MaskedFrame(1, R"({"x":1})") +
                                      MaskedFrame(1, "4095") + MaskedFrame(1, R"({"hello")");
            while (!Stop) {
                Socket.Write(burst);
                ++Bursts;
            }
        });
        Reader = std::thread([this] {
            while (!Stop)
                if (Socket.ReadFrame(100)) ++Answers;
        });
    }
    ~Flooder() {
        Stop = true;
        Writer.join();
        Reader.join();
    }
    std::atomic<long> Bursts{0}, Answers{0};

  private:
    PhoneSocket& Socket;
    std::atomic<bool> Stop{false};
    std::thread Writer, Reader;
};

} // namespace

TEST_F(PadServerTest, PhonesPlayOnWhileOthersMisbehave) {
    std::vector<std::unique_ptr<PhoneSocket>> phones;
    for (int n = 0; n < 4; ++n)
        phones.push_back(Joined("p" + std::to_string(n)));

    std::vector<std::unique_ptr<PhoneSocket>> hostile;
    for (int n = 0; n < Stalled; ++n) {
        hostile.push_back(std::make_unique<PhoneSocket>(Server.Port()));
        hostile.back()->Write("GET / HTTP/1.1\r\nX-Never-Ends: " + std::string(size_t(n) * 70, 'x'));
    }
    std::vector<std::unique_ptr<PhoneSocket>> refused;
    for (int n = 0; n < 10; ++n) {
        refused.push_back(std::make_unique<PhoneSocket>(Server.Port()));
        refused.back()->Write(n % 2 == 0 ? std::string(9000, 'h') : UpgradeRequest("k=wrong"));
    }
    auto flooding = Connected();
    Flooder flooder(*flooding);

    // Each phone in turn holds a button until the player's read sees it, then lets go.
    int seen = 0;
    for (int round = 0; round < 20; ++round)
        for (int slot = 0; slot < 4; ++slot) {
            const uint32_t bit = 1u << ((round + slot) % 12);
            phones[size_t(slot)]->SendText(std::to_string(bit));
            seen += Eventually([&] {
                return (Sessions.Read(slot, veltrano::platform::MonotonicSeconds()) & bit) != 0;
            })
                        ? 1
                        : 0;
            phones[size_t(slot)]->SendText("0");
        }
    EXPECT_EQ(seen, 80);

    for (auto& socket : refused)
        EXPECT_TRUE(socket->Closed());
    const auto usage = Server.CurrentUsage();
    // Four phones, the flooder, the stalled heads; the refused ones may still be closing.
    EXPECT_GE(usage.Connections, 105u);
    EXPECT_LE(usage.Connections, 115u);
    EXPECT_LT(usage.Buffered, size_t(Stalled) * 8192);
    EXPECT_GT(flooder.Bursts.load(), 0);
    EXPECT_GT(flooder.Answers.load(), 0);

    hostile.clear();
    EXPECT_TRUE(Eventually([&] { return Server.Connections() <= 6; }));
}
