// A phone on the relay's side of a room (the hub's /relay/phone, directly or through a proxy),
// with everything it has received: what the phone page does when the local network keeps it
// away from the computer.
#pragma once

#include <QString>
#include <QThread>
#include <QWebSocket>
#include <memory>
#include <string>
#include <vector>

#include "tests/catalog/event_loop.h"

namespace testing_support {

class RelayedPhone {
  public:
    // `address`: the relay's phone side with the room, "ws://…/relay/phone?room=…".
    explicit RelayedPhone(const QString& address) {
        QObject::connect(&Socket, &QWebSocket::textMessageReceived,
                         [this](const QString& text) { Received.push_back(text.toStdString()); });
        QObject::connect(&Socket, &QWebSocket::disconnected, [this] { Gone = true; });
        Socket.open(QUrl(address));
    }
    // The next message, or "" when none came.
    std::string Next() {
        if (!RunEventsUntil([this] { return Read < Received.size() || Gone; }, 10000) ||
            Read == Received.size())
            return {};
        return Received[Read++];
    }
    void Send(const char* text) { Socket.sendTextMessage(text); }
    void Leave() {
        Socket.close();
        RunEventsUntil([this] { return Gone; });
    }
    bool Gone = false;

  private:
    QWebSocket Socket;
    std::vector<std::string> Received;
    size_t Read = 0;
};

// Phones join only once the application is in the room; until then the relay turns them away
// and they try again, as the phone page does. Nothing after about `attempts` tenths of a second.
inline std::unique_ptr<RelayedPhone> Join(const QString& address, int attempts = 100) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        auto phone = std::make_unique<RelayedPhone>(address);
        if (phone->Next().starts_with(R"({"mac":)")) return phone;
        QThread::msleep(100);
    }
    return nullptr;
}

} // namespace testing_support
