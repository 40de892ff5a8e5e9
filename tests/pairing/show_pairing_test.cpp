// The registry's pairing operations with the real pad server: the sheet opens once per window,
// starts the server, explains why phones cannot connect when it cannot start, lists and
// disconnects the phones that join, and takes pad commands only while it is open.
#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QWebSocket>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "pairing/pairing_sheet.h"
#include "pairing/pairing_texts.h"
#include "phonepad/phone_pad.h"
#include "tests/catalog/event_loop.h"
#include "tests/pairing/qr_reader.h"

namespace {

// Holds every port the pad server may use (those other programs hold are taken already).
class AllPadPorts {
  public:
    AllPadPorts() {
        for (int port = 8732; port <= 8741; ++port) {
            const int fd = socket(AF_INET, SOCK_STREAM, 0);
            const int on = 1;
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(port));
            if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd, 1) == 0)
                held.push_back(fd);
            else
                close(fd);
        }
    }
    ~AllPadPorts() {
        for (const int fd : held)
            close(fd);
    }

  private:
    std::vector<int> held;
};

// A phone joins the running server; the sheet lists it with a Disconnect button, which sends the
// phone away with the message that the computer disconnected it.
void JoinAndDisconnectAPhone(VLTPairSheet& sheet, const std::string& address) {
    const QUrl page(QString::fromStdString(address));
    QWebSocket phone;
    QStringList received;
    QObject::connect(&phone, &QWebSocket::textMessageReceived,
                     [&received](const QString& text) { received << text; });
    phone.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?k=%2").arg(page.port()).arg(page.fragment())));
    ASSERT_TRUE(testing_support::RunEventsUntil([&] { return !received.isEmpty(); }, 5000)) << "no greeting";
    phone.sendTextMessage(R"({"hello":"Ann","id":"sheet-test"})");
    ASSERT_TRUE(
        testing_support::RunEventsUntil([&] { return sheet.status().line == "✓ 1 phone connected"; }, 5000));
    EXPECT_EQ(sheet.status().rows[0].text, "P1   📱 Ann");
    const auto buttons = sheet.findChildren<QPushButton*>();
    const auto kick = std::find_if(buttons.begin(), buttons.end(), [&sheet](QPushButton* button) {
        return button->text() == "Disconnect" && button->isVisibleTo(&sheet);
    });
    ASSERT_NE(kick, buttons.end());
    (*kick)->click();
    EXPECT_TRUE(testing_support::RunEventsUntil(
        [&] { return phone.state() == QAbstractSocket::UnconnectedState; }, 5000));
    EXPECT_EQ(received.last(), R"({"kicked":""})");
    EXPECT_TRUE(
        testing_support::RunEventsUntil([&] { return sheet.status().line == "Waiting for a phone…"; }, 5000));
    EXPECT_EQ(sheet.status().rows[0].text, "P1   —");
}

long SheetsOver(const QWidget& window) {
    return window.findChildren<VLTPairSheet*>().size();
}

TEST(ShowPairing, OpensOneSheetOverTheRealServerAndItsPhones) {
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    EXPECT_FALSE(VLTPhonePad::pairingNav(VLTNavSelect)) << "no sheet to take it";

    {
        const AllPadPorts taken;
        VLTPhonePad::showPairing(&window);
        VLTPhonePad::showPairing(&window);
        EXPECT_EQ(SheetsOver(window), 1);
        VLTPairSheet* sheet = VLTPairSheet::Current();
        ASSERT_NE(sheet, nullptr);
        EXPECT_FALSE(sheet->showsIntro());
        EXPECT_TRUE(sheet->code().isNull());
        EXPECT_EQ(sheet->instructions(),
                  "The joystick server could not start: ports 8732 to 8741 are in use.");
        EXPECT_TRUE(VLTPhonePad::pairingNav(VLTNavLeft));
        EXPECT_TRUE(VLTPhonePad::pairingNav(VLTNavBack));
        EXPECT_EQ(VLTPairSheet::Current(), nullptr);
    }

    // With the ports free again, the next opening starts the server.
    VLTPhonePad::showPairing(&window);
    VLTPairSheet* sheet = VLTPairSheet::Current();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(VLTPhonePad::PairingKey().size(), 10u);
    if (const auto address = VLTPhonePad::PageAddress()) {
        EXPECT_TRUE(address->ends_with("/#" + VLTPhonePad::PairingKey()));
        EXPECT_TRUE(sheet->showsIntro());
        EXPECT_EQ(sheet->instructions(), VLTPairingTexts::Instructions(QString::fromStdString(*address)));
        EXPECT_TRUE(VLTPhonePad::pairingNav(VLTNavSelect));
        EXPECT_EQ(DecodeQr(sheet->grab().toImage()).toStdString(), *address);
        JoinAndDisconnectAPhone(*sheet, *address);
    } else {
        EXPECT_EQ(
            sheet->instructions(),
            "This computer is not on a local network. Connect it to the Wi-Fi of your phone and try again.");
    }
    EXPECT_TRUE(VLTPhonePad::pairingNav(VLTNavBack));
    QApplication::processEvents();
    EXPECT_EQ(SheetsOver(window), 0) << "a closed sheet is gone";
}

} // namespace
