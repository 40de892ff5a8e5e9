// The pairing sheet: its two steps and navigation, the port rows and status line it reads from
// the registry, the Disconnect buttons, and a QR code that a real decoder reads back from a
// picture of the sheet.
#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>
#include <map>

#include "pairing/pairing_sheet.h"
#include "pairing/pairing_texts.h"
#include "platform/qr_code.h"
#include "tests/catalog/event_loop.h"
#include "tests/pairing/qr_reader.h"

namespace {

// The part after '#' is the pairing key: the QR code carries the whole address, while the
// instructions end at the '/' before it.
const QString Address = QStringLiteral("http://192.168.1.20:8733/#k7mq2xw9ab");

// An arrangement of the four ports the sheet reads, changed by the tests as phones come and go.
struct Ports {
    // The maps take a port index (0 to 3) to the name shown; held is the number of phones reported
    // as connected; disconnected lists the ports whose Disconnect was pressed, in click order.
    std::map<int, std::string> controllers, phones;
    long held = 0;
    std::vector<int> disconnected;

    // Every callback reads this object's fields when it is called, so changes made while a sheet
    // is open reach it; the Ports must outlive the registry. Ports missing from a map read as
    // nullopt.
    VLTPairingRegistry Registry() {
        const auto name = [](const std::map<int, std::string>& names,
                             int port) -> std::optional<std::string> {
            const auto found = names.find(port);
            return found == names.end() ? std::nullopt : std::optional(found->second);
        };
        return {[this] { return held; }, [this, name](int port) { return name(controllers, port); },
                [this, name](int port) { return name(phones, port); },
                [this](int port) { disconnected.push_back(port); }};
    }
};

// A nullopt address makes the sheet open on the error text instead of the Wi-Fi step.
VLTPairSheet::Setup SheetSetup(Ports& ports, std::optional<QString> address, QString error = {}) {
    return {ports.Registry(), std::move(address), std::move(error), [] { return 12.5; }};
}

// Visibility is judged relative to the sheet, so the list works offscreen. Sorting removes any
// dependence on layout order, and repeats are kept, so two Disconnect buttons count twice.
QStringList VisibleButtons(const VLTPairSheet& sheet) {
    QStringList texts;
    for (const QPushButton* button : sheet.findChildren<QPushButton*>())
        if (button->isVisibleTo(&sheet)) texts << button->text();
    texts.sort();
    return texts;
}

class PairingSheet : public ::testing::Test {
  protected:
    // Closes any sheet a test left open, so the next test starts with Current() at nullptr;
    // processEvents lets the close finish.
    void TearDown() override {
        if (VLTPairSheet* sheet = VLTPairSheet::Current()) sheet->reject();
        QApplication::processEvents();
    }
    QWidget window;
    Ports ports;
};

// The count in the status line comes from held, not from the rows: the reconnecting phone is
// listed, yet held is 2. Only phone rows get a Disconnect button (kicks), so controllers get none.
TEST_F(PairingSheet, ReadsEachPortsDriverAndCountsThePhones) {
    struct Case {
        const char* name;
        std::map<int, std::string> controllers, phones;
        long held;
        QString line;
        bool connected;
        std::array<QString, 4> rows;
        std::array<bool, 4> kicks;
    };
    const Case cases[] = {
        {"nobody", {}, {}, 0, "Waiting for a phone…", false, {"P1   —", "P2   —", "P3   —", "P4   —"}, {}},
        {"a controller and a phone",
         {{0, "Pro Controller"}},
         {{1, "Ann"}},
         1,
         "✓ 1 phone connected",
         true,
         {"P1   🎮 Pro Controller", "P2   📱 Ann", "P3   —", "P4   —"},
         {false, true, false, false}},
        {"a phone reconnecting is listed but not counted",
         {},
         {{0, "Ann"}, {2, "Bo (reconnecting…)"}, {3, "Cy"}},
         2,
         "✓ 2 phones connected",
         true,
         {"P1   📱 Ann", "P2   —", "P3   📱 Bo (reconnecting…)", "P4   📱 Cy"},
         {true, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ports.controllers = c.controllers;
        ports.phones = c.phones;
        ports.held = c.held;
        const VLTPairingStatus status = VLTReadPairingStatus(ports.Registry());
        EXPECT_EQ(status.line, c.line);
        EXPECT_EQ(status.connected, c.connected);
        for (size_t port = 0; port < 4; ++port) {
            EXPECT_EQ(status.rows[port].text, c.rows[port]);
            // A row ending in "—" is an empty port, so used is derived from the expected text.
            EXPECT_EQ(status.rows[port].used, !c.rows[port].endsWith("—"));
            EXPECT_EQ(status.rows[port].phone, c.kicks[port]);
        }
    }
}

TEST_F(PairingSheet, GoesFromTheWifiStepToTheCodeAndClosesByPad) {
    VLTPairSheet* sheet = VLTPairSheet::Open(&window, SheetSetup(ports, Address));
    ASSERT_EQ(VLTPairSheet::Current(), sheet);
    EXPECT_TRUE(sheet->showsIntro());
    EXPECT_EQ(VisibleButtons(*sheet), QStringList({"Cancel", "Show the QR code"}));

    // Arrows are taken and change nothing, so the screen behind never sees them.
    for (const VLTNav nav : {VLTNavLeft, VLTNavRight, VLTNavUp, VLTNavDown})
        EXPECT_TRUE(sheet->handleNav(nav));
    EXPECT_TRUE(sheet->showsIntro());

    // Select moves from the Wi-Fi step to the code step, where Close is the only button.
    EXPECT_TRUE(sheet->handleNav(VLTNavSelect));
    EXPECT_FALSE(sheet->showsIntro());
    EXPECT_EQ(VisibleButtons(*sheet), QStringList({"Close"}));
    EXPECT_EQ(sheet->instructions(), VLTPairingTexts::Instructions(Address));
    EXPECT_TRUE(sheet->instructions().endsWith("\n\nhttp://192.168.1.20:8733/"))
        << "the key stays in the code";

    // On the code step, Select closes the sheet.
    EXPECT_TRUE(sheet->handleNav(VLTNavSelect));
    EXPECT_EQ(VLTPairSheet::Current(), nullptr);
}

TEST_F(PairingSheet, WithoutAnAddressOpensOnTheReasonAndShowsTheStateOnce) {
    ports.phones = {{2, "Ann"}};
    ports.held = 1;
    const QString error = "The joystick server could not start: ports 8732 to 8741 are in use.";
    VLTPairSheet* sheet = VLTPairSheet::Open(&window, SheetSetup(ports, std::nullopt, error));
    EXPECT_FALSE(sheet->showsIntro());
    // With no address there is no code, so the image is null.
    EXPECT_TRUE(sheet->code().isNull());
    EXPECT_EQ(sheet->instructions(), error);
    EXPECT_EQ(sheet->status().line, "✓ 1 phone connected");
    EXPECT_EQ(VisibleButtons(*sheet), QStringList({"Close", "Disconnect"}));
    EXPECT_TRUE(sheet->handleNav(VLTNavBack));
    EXPECT_EQ(VLTPairSheet::Current(), nullptr);
}

TEST_F(PairingSheet, FollowsPhonesAndDisconnectsThePortOfItsRow) {
    VLTPairSheet* sheet = VLTPairSheet::Open(&window, SheetSetup(ports, Address));
    sheet->handleNav(VLTNavSelect);
    EXPECT_EQ(VisibleButtons(*sheet), QStringList({"Close"}));

    ports.phones = {{1, "Ann"}, {3, "Bo (reconnecting…)"}};
    ports.held = 1;
    // The sheet rereads the registry on its own schedule, so the test waits up to 5 s for the new
    // line.
    ASSERT_TRUE(
        testing_support::RunEventsUntil([&] { return sheet->status().line == "✓ 1 phone connected"; }, 5000));
    // The reconnecting phone on port 3 has a Disconnect button too, which makes two.
    EXPECT_EQ(VisibleButtons(*sheet), QStringList({"Close", "Disconnect", "Disconnect"}));

    for (QPushButton* button : sheet->findChildren<QPushButton*>())
        if (button->text() == "Disconnect" && button->isVisibleTo(sheet)) button->click();
    // The buttons are found in child order, not row order, so the ports are sorted before
    // comparing.
    std::sort(ports.disconnected.begin(), ports.disconnected.end());
    EXPECT_EQ(ports.disconnected, std::vector<int>({1, 3}));

    ports.phones.clear();
    ports.held = 0;
    ASSERT_TRUE(testing_support::RunEventsUntil(
        [&] { return sheet->status().line == "Waiting for a phone…"; }, 5000));
    EXPECT_EQ(VisibleButtons(*sheet), QStringList({"Close"}));
}

TEST_F(PairingSheet, GoesWithItsWindow) {
    // The sheet is a child of owner, so deleting owner destroys it, and Current() must not keep
    // pointing at it.
    auto owner = std::make_unique<QWidget>();
    VLTPairSheet::Open(owner.get(), SheetSetup(ports, Address));
    owner.reset();
    EXPECT_EQ(VLTPairSheet::Current(), nullptr) << "no sheet left to hand pad commands to";
}

// The code a phone's camera sees: a picture of the open sheet decodes to the page address,
// key included.
TEST_F(PairingSheet, ItsQrCodeReadsAsThePageAddress) {
    VLTPairSheet* sheet = VLTPairSheet::Open(&window, SheetSetup(ports, Address));
    // grab renders offscreen; the intro step shows no code, so zbarimg finds nothing and returns
    // "".
    EXPECT_EQ(DecodeQr(sheet->grab().toImage()), "") << "no code on the Wi-Fi step";
    sheet->handleNav(VLTNavSelect);
    EXPECT_EQ(DecodeQr(sheet->grab().toImage()), Address);
}

TEST(QrCode, EncodesTextAsUtf8AndRefusesWhatDoesNotFit) {
    const QString text = QStringLiteral("http://192.168.1.20:8732/#Žofia–ß");
    const QImage code = VLTQrCode(text, 300);
    ASSERT_EQ(code.size(), QSize(300, 300));
    EXPECT_EQ(code.pixelColor(0, 0), Qt::white);
    // 6 % of 300 is 18 pixels, so (17, 17) is still inside the white margin.
    EXPECT_EQ(code.pixelColor(17, 17), Qt::white) << "6 % quiet zone";
    EXPECT_EQ(DecodeQr(code), text);
    // Level M holds at most 2331 bytes.
    EXPECT_TRUE(VLTQrCode(QString(2400, 'a'), 480).isNull());
}

} // namespace

namespace {

// The picture is a function of its clock alone: the same moment draws the same picture, and
// the packets, waves and lights move on as the clock does.
TEST(WifiArt, DrawsTheMomentItsClockGives) {
    // The clock lambda reads now by reference, so picture() can set the time before each grab.
    double now = 100;
    VLTWifiArt art([&now] { return now; });
    art.resize(580, 200);
    art.show(); // the animation starts at 100 s
    const auto picture = [&](double at) {
        now = at;
        return art.grab().toImage();
    };
    const QImage first = picture(100.4);
    EXPECT_EQ(picture(100.4), first);
    EXPECT_NE(picture(100.7), first);
    // Going back to 100.4 gives the first picture again, so the drawing depends on the clock
    // alone, not on earlier frames.
    EXPECT_EQ(picture(100.4), first);
}

} // namespace
