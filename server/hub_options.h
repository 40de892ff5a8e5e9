// The command line of veltrano-hub.
#pragma once

#include "server/storage.h"

#include <QHostAddress>
#include <QString>
#include <optional>

namespace hub {

// The relay's bounds.
struct RelayLimits {
    int maxRooms = 1000;
    int phonesPerRoom = 16;
    // Rooms whose host connected from one address.
    int roomsPerAddress = 4;
    // A room without phones for this long is closed (its computer connects again).
    int roomIdleSeconds = 3600;
    // Bytes waiting to be sent on one relay socket beyond which its messages are dropped; a
    // socket that stays over it for `stuckSeconds` is closed.
    qint64 outputBytes = 256 * 1024;
    int stuckSeconds = 10;
};

// Open connections (HTTP and WebSocket alike).
struct ConnectionLimits {
    int total = 4096;    // lowered to what the open-files limit leaves, see http_server.cpp
    int perAddress = 64; // 0: no limit; trusted proxies are never limited (their clients are)
};

struct HubOptions {
    QHostAddress address = QHostAddress::LocalHost;
    quint16 port = 8080;
    QString siteDir;
    QString dataDir;
    QString padPage;
    QString clientId = "Hq3nVw8ZkP2xR7tLm5YcB9dF4sJ6gE1a";
    QString audience = "https://veltrano.example/api/veltrano";
    QString issuer; // empty: the address the hub listens on
    int tokenLifetime = 3600;
    // Failed sign-ins count against an address and an account for this long.
    int signInWindow = 15 * 60;
    // A rotated refresh token may be used again this long (overlapping renewals, a lost answer);
    // a later use revokes its whole sign-in.
    int refreshGrace = 60;
    // Accounts one address may create in an hour (a school or a café shares one address).
    int signUpsPerAddress = 10;
    RelayLimits relay;
    ConnectionLimits connections;
    // Proxies in front of the hub that name their client in X-Forwarded-For: limits per address
    // count that client, not the proxy.
    QList<QHostAddress> trustedProxies;
    bool testFaults = false;
    // Make a new token signing key in the database and exit, instead of serving.
    bool rotateSigningKey = false;
    DatabaseSettings database;
};

// Reads the arguments (exits with the usage text for --help, or a message for bad ones).
HubOptions parseOptions(const QStringList& arguments);

} // namespace hub
