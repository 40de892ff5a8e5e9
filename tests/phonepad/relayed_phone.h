// A phone on the hub's side of a relay room, as a browser on mobile data would be: a real
// WebSocket client in the room named after the pairing key, with everything it has received.
// It reaches the hub directly or through a proxy in front of several hubs.
#pragma once

#include <QThread>
#include <QWebSocket>
#include <memory>
#include <string>
#include <vector>

#include "phonepad/relay_messages.h"
#include "tests/catalog/event_loop.h"
#include "tests/support/hub_server.h"

namespace testing_support {

class RelayedPhone {
  public:
    // `relayPhone`: the relay's phone side up to the room's name, "ws://…/relay/phone?room=".
    RelayedPhone(const QString& relayPhone, const std::string& key) {
        QObject::connect(&Socket, &QWebSocket::textMessageReceived,
                         [this](const QString& text) { Received.push_back(text.toStdString()); });
        QObject::connect(&Socket, &QWebSocket::disconnected, [this] { Gone = true; });
        Socket.open(QUrl(relayPhone + QString::fromStdString(veltrano::phonepad::RoomName(key))));
    }
    RelayedPhone(const HubServer& hub, const std::string& key) : RelayedPhone(hub.relayPhone(), key) {}
    // The next message, or "" when none came.
    std::string Next() {
        if (!RunEventsUntil([this] { return Read < Received.size() || Gone; }, 10000) ||
            Read == Received.size())
            return {};
        return Received[Read++];
    }
    void Send(const std::string& text) { Socket.sendTextMessage(QString::fromStdString(text)); }
    void Leave() {
        Socket.close();
        RunEventsUntil([this] { return Gone; });
    }
    size_t Count() const { return Received.size(); }
    bool Gone = false;

  private:
    QWebSocket Socket;
    std::vector<std::string> Received;
    size_t Read = 0;
};

// Phones join only once the application is in the room; until then the relay turns them away
// and they try again, as the phone page does. Nothing after about `attempts` tenths of a second.
inline std::unique_ptr<RelayedPhone> JoinRelay(const QString& relayPhone, const std::string& key,
                                               int attempts = 100) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        auto phone = std::make_unique<RelayedPhone>(relayPhone, key);
        if (phone->Next().starts_with(R"({"mac":)")) return phone;
        QThread::msleep(100);
    }
    return nullptr;
}
inline std::unique_ptr<RelayedPhone> JoinRelay(const HubServer& hub, const std::string& key) {
    return JoinRelay(hub.relayPhone(), key);
}

} // namespace testing_support
