// The "Catalog server" setting: what counts as a server's address, and the sheet that checks a
// typed address against a real hub before it is kept, goes back to the built-in server, and
// answers to a pad as to the keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QTcpServer>
#include <memory>
#include <optional>

#include "shell/catalog_server.h"
#include "shell/server_sheet.h"
#include "tests/catalog/event_loop.h"
#include "tests/support/hub_server.h"

namespace {

using testing_support::HubServer;
using testing_support::RunEventsUntil;

TEST(CatalogServerAddress, WhatThePlayerTypesBecomesAHubsRoot) {
    const struct {
        const char* typed;
        const char* root; // nullptr: refused
    } cases[] = {
        {"https://hub.example.org", "https://hub.example.org/"},
        {"  http://192.168.1.20:8080/ ", "http://192.168.1.20:8080/"},
        {"https://example.org/games/hub", "https://example.org/games/hub/"},
        // The catalog's own address, as a hub's page shows it.
        {"https://hub.example.org/veltrano/", "https://hub.example.org/"},
        {"https://hub.example.org/veltrano/catalog.json", "https://hub.example.org/"},
        {"hub.example.org", nullptr},
        {"ftp://hub.example.org/", nullptr},
        {"file:///etc/passwd", nullptr},
        {"https://", nullptr},
        {"https://hub.example.org/?x=1", nullptr},
        {"https://user:secret@hub.example.org/", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        QString error;
        const std::optional<QString> root = veltrano::shell::ServerRootOf(c.typed, &error);
        SCOPED_TRACE(c.typed);
        if (c.root) {
            EXPECT_EQ(root, QString(c.root));
        } else {
            EXPECT_FALSE(root);
            EXPECT_TRUE(error.contains("http://")) << error.toStdString();
        }
    }
}

class ServerSheetTest : public testing::Test {
  protected:
    ServerSheetTest() {
        static int argc = 1;
        static char programName[] = "shell_tests";
        static char* argv[] = {programName, nullptr};
        if (!QCoreApplication::instance()) new QApplication(argc, argv);
        Window = std::make_unique<QMainWindow>();
        Window->resize(1024, 576);
        Window->setCentralWidget(new QWidget);
        Window->show();
    }

    VLTServerSheet* Open(const QString& current = {}) {
        return VLTServerSheet::open(Window.get(), {current, false},
                                    [this](const QString& root) -> std::optional<QString> {
                                        Used.append(root);
                                        return Refusal;
                                    });
    }
    void Type(VLTServerSheet* sheet, const QString& text) {
        sheet->field()->setText(text);
        sheet->handleNav(VLTNavSelect); // select in the field uses the typed server
    }
    // A sheet that is done closes (and is deleted once the event loop gets to it).
    static bool Closed(const QPointer<VLTServerSheet>& sheet) { return sheet.isNull() || sheet->isHidden(); }
    // Waits for the check of the typed address to end (a sheet that is done closes).
    void Settle(const QPointer<VLTServerSheet>& sheet) {
        ASSERT_TRUE(RunEventsUntil([&] { return sheet.isNull() || !sheet->busy(); }));
    }

    std::unique_ptr<QMainWindow> Window; // made once the application is
    QStringList Used;
    std::optional<QString> Refusal;
};

TEST_F(ServerSheetTest, KeepsAnAddressOnlyOnceItsCatalogAnswers) {
    HubServer hub;
    QPointer<VLTServerSheet> sheet = Open();
    Type(sheet, "hub.example.org");
    EXPECT_TRUE(sheet->message().contains("https://")) << sheet->message().toStdString();
    EXPECT_TRUE(Used.isEmpty());

    // Nothing listens on a port that was free a moment ago.
    quint16 closed = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closed = probe.serverPort();
    }
    Type(sheet, QString("http://127.0.0.1:%1/").arg(closed));
    Settle(sheet);
    EXPECT_TRUE(sheet->message().startsWith("No catalog server answered at"))
        << sheet->message().toStdString();

    // A server that answers with something else than a catalog.
    Type(sheet, hub.base() + "api/");
    Settle(sheet);
    EXPECT_TRUE(sheet->message().endsWith("answered, but not with a Veltrano catalog."));
    EXPECT_TRUE(Used.isEmpty());

    Type(sheet, hub.catalogBase() + "catalog.json");
    Settle(sheet);
    EXPECT_EQ(Used, QStringList({hub.base()}));
    EXPECT_TRUE(RunEventsUntil([&] { return Closed(sheet); })); // done: the sheet closes
}

TEST_F(ServerSheetTest, APadGoesBackToTheBuiltInServerOrCancels) {
    QPointer<VLTServerSheet> sheet = Open("https://hub.example.org/");
    EXPECT_EQ(sheet->field()->text(), "https://hub.example.org/");
    // Down to the buttons, right to "Use the built-in server", select.
    Refusal = "the built-in catalog server did not start";
    for (VLTNav nav : {VLTNavDown, VLTNavRight, VLTNavSelect})
        sheet->handleNav(nav);
    EXPECT_EQ(Used, QStringList({""}));
    ASSERT_FALSE(Closed(sheet)); // said, and still open
    EXPECT_EQ(sheet->message(), "the built-in catalog server did not start");
    Refusal.reset();
    sheet->handleNav(VLTNavSelect);
    EXPECT_EQ(Used, QStringList({"", ""}));
    EXPECT_TRUE(RunEventsUntil([&] { return Closed(sheet); }));

    sheet = Open();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(sheet->field(), &escape);
    EXPECT_TRUE(RunEventsUntil([&] { return Closed(sheet); }));
    EXPECT_EQ(Used.size(), 2);
}

} // namespace
