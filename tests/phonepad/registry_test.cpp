// The registry's phone side as the application uses it: the pairing key and the stored
// settings, starting the one pad server, and phones' words read through the registry.
#include <QSettings>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <thread>

#include "phonepad/pad_messages.h"
#include "phonepad/pad_registry.h"
#include "phonepad/pad_server.h"
#include "phonepad/pairing_key.h"
#include "phonepad/phone_pad.h"
#include "platform/computer_name.h"
#include "platform/local_address.h"
#include "tests/phonepad/phone_socket.h"
#include "tests/support/configure.h"
#include "tests/support/temporary_folder.h"

using namespace testing_support;

namespace {

class Registry : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The settings of this run live in a folder of its own; the relay stays out of it.
        Config = std::make_unique<TemporaryFolder>();
        setenv("XDG_CONFIG_HOME", Config->Path().c_str(), 1);
        Configure([&](VLTConfiguration& c) { c.noRelay = true; });
    }
    static void TearDownTestSuite() {
        Configure([&](VLTConfiguration& c) { c.noRelay = false; });
        unsetenv("XDG_CONFIG_HOME");
        Config.reset();
    }
    static QSettings Settings() { return QSettings("Veltrano", "Veltrano"); }
    static inline std::unique_ptr<TemporaryFolder> Config;
};

bool FromAlphabet(const std::string& key) {
    return key.find_first_not_of("abcdefghijkmnpqrstuvwxyz23456789") == std::string::npos;
}

} // namespace

TEST_F(Registry, MakesAPairingKeyOnceAndReplacesAShortOne) {
    Settings().remove("phonePadKey");
    const std::string key = VLTPhonePad::PairingKey();
    EXPECT_EQ(key.size(), 10u);
    EXPECT_TRUE(FromAlphabet(key)) << key;
    EXPECT_EQ(Settings().value("phonePadKey").toString().toStdString(), key);
    EXPECT_EQ(VLTPhonePad::PairingKey(), key);

    Settings().setValue("phonePadKey", "abcdefg");
    const std::string replaced = VLTPhonePad::PairingKey();
    EXPECT_EQ(replaced.size(), 10u);
    EXPECT_NE(replaced, "abcdefg");
    Settings().setValue("phonePadKey", "kept-as-is");
    EXPECT_EQ(VLTPhonePad::PairingKey(), "kept-as-is");
    Settings().remove("phonePadKey");
}

TEST(PairingKey, DrawsFromTheWholeAlphabet) {
    // 3200 characters: each of the 32 shows up about 100 times; a draw that never picked one,
    // or leaned hard on some, fails with near certainty.
    std::map<char, int> counts;
    for (int i = 0; i < 320; ++i)
        for (const char c : veltrano::phonepad::MakePairingKey())
            ++counts[c];
    EXPECT_EQ(counts.size(), 32u);
    for (const auto& [c, count] : counts) {
        EXPECT_TRUE(FromAlphabet(std::string(1, c))) << c;
        EXPECT_GT(count, 40) << c;
        EXPECT_LT(count, 180) << c;
    }
}

TEST_F(Registry, StartsTheServerAndPhonesPlayThroughIt) {
    // Before the server runs there is nothing to disconnect and no address; a launch without a
    // paired phone starts nothing.
    Settings().remove("phonePadOn");
    VLTPhonePad::startIfPaired();
    VLTPhonePad::disconnectGamepad(0);
    EXPECT_EQ(VLTPhonePad::PageAddress(), std::nullopt);
    EXPECT_EQ(VLTPhonePad::StartError(),
              "The joystick server could not start: ports 8732 to 8741 are in use.");

    ASSERT_TRUE(VLTPhonePad::Start());
    EXPECT_TRUE(Settings().value("phonePadOn").toBool());
    EXPECT_TRUE(VLTPhonePad::Start());
    const std::string key = VLTPhonePad::PairingKey();
    if (const auto address = VLTPhonePad::PageAddress()) {
        EXPECT_TRUE(address->starts_with("http://")) << *address;
        EXPECT_TRUE(address->ends_with("/#" + key)) << *address;
        EXPECT_EQ(VLTPhonePad::StartError(), std::nullopt);
    } else {
        EXPECT_EQ(VLTPhonePad::StartError(),
                  "This computer is not on a local network. Connect it to the Wi-Fi of "
                  "your phone and try again.");
    }

    auto phone = std::make_unique<PhoneSocket>(veltrano::phonepad::RegistryServer().Port());
    ASSERT_TRUE(phone->Connected());
    ASSERT_TRUE(phone->Upgrade(key));
    EXPECT_TRUE(phone->ReadText().starts_with(R"({"mac":")"));
    phone->SendText(R"({"hello":"Ann","id":"ann"})");
    EXPECT_EQ(phone->ReadText(), R"({"slot":0,"name":"Ann"})");
    EXPECT_EQ(VLTPhonePad::phones(), 1);
    EXPECT_TRUE(VLTPhonePad::hasGamepad(0));
    EXPECT_EQ(VLTPhonePad::nameOfGamepad(0), "Ann");

    // A tap between two reads is seen once; bit 15 reaches the player as the leave request.
    phone->SendText("256");
    phone->SendText("0");
    phone->SendText("32768");
    int taps = 0;
    bool leave = false;
    for (int tries = 0; tries < 5000 && !leave; ++tries) {
        const uint32_t word = VLTPhonePad::buttonsForGamepad(0);
        taps += (word & 0x100) != 0 ? 1 : 0;
        leave = (word & 0x8000) != 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(leave);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(VLTPhonePad::buttons() & 0x100, 0u);

    VLTPhonePad::disconnectGamepad(9);
    VLTPhonePad::disconnectGamepad(0);
    EXPECT_EQ(phone->ReadText(), R"({"kicked":""})");
    EXPECT_TRUE(phone->Closed());
    EXPECT_EQ(VLTPhonePad::phones(), 0);
    EXPECT_FALSE(VLTPhonePad::hasGamepad(0));
}

TEST_F(Registry, ALaunchAfterPairingStartsTheServerWithTheSameKey) {
    // The pad server is one per process and is never stopped; ctest runs each test alone.
    if (veltrano::phonepad::RegistryServer().Started()) GTEST_SKIP() << "the pad server already runs";
    Settings().setValue("phonePadOn", true);
    Settings().setValue("phonePadKey", "pairedkey2");
    VLTPhonePad::startIfPaired();
    ASSERT_NE(VLTPhonePad::StartError(),
              "The joystick server could not start: ports 8732 to 8741 are in use.");
    EXPECT_EQ(VLTPhonePad::PairingKey(), "pairedkey2");
    // A phone paired earlier gets in with the stored key.
    PhoneSocket phone(veltrano::phonepad::RegistryServer().Port());
    ASSERT_TRUE(phone.Connected());
    EXPECT_TRUE(phone.Upgrade("pairedkey2"));
}

TEST(ComputerName, IsAnnouncedWithoutQuotesAndBackslashes) {
    TemporaryFolder folder;
    const std::string info = folder.File("machine-info");
    WriteFile(info, "ICON_NAME=computer\nPRETTY_HOSTNAME=\"Ann's \\\"big\\\" \\\\ box \"\n");
    const std::string name = veltrano::platform::ComputerName(info);
    EXPECT_EQ(name, "Ann's \"big\" \\ box");
    EXPECT_EQ(veltrano::phonepad::AnnouncedName(name), "Ann's big  box");
    // Without a pretty name the host name stands in.
    EXPECT_FALSE(veltrano::platform::ComputerName(folder.File("missing")).empty());
}

TEST(LocalAddress, PrefersWirelessThenTheFirstWiredInterface) {
    using veltrano::platform::InterfaceAddress;
    const InterfaceAddress loopback{"lo", "127.0.0.1", true, true};
    const InterfaceAddress docker{"docker0", "172.17.0.1", true, false};
    const InterfaceAddress wired{"enp3s0", "192.168.1.20", true, false};
    const InterfaceAddress eth{"eth0", "10.0.0.5", true, false};
    const InterfaceAddress wireless{"wlp2s0", "192.168.1.21", true, false};
    const InterfaceAddress down{"wlan0", "192.168.1.22", false, false};
    const InterfaceAddress linkLocal{"wlan1", "169.254.3.4", true, false};
    const struct {
        std::vector<InterfaceAddress> List;
        std::optional<std::string> Chosen;
    } cases[] = {
        {{loopback, docker, wired, eth, wireless}, "192.168.1.21"},
        {{loopback, docker, eth, wired}, "10.0.0.5"},
        {{down, linkLocal, wired}, "192.168.1.20"},
        {{loopback, docker, linkLocal, down}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(veltrano::platform::ChooseLocalAddress(c.List), c.Chosen);
}
