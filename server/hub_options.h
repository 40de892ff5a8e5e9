// The command line of veltrano-hub.
#pragma once

#include "server/storage.h"

#include <QHostAddress>
#include <QString>
#include <optional>

namespace hub {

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
    int maxRooms = 1000;
    int phonesPerRoom = 16;
    bool testFaults = false;
    // Make a new token signing key in the database and exit, instead of serving.
    bool rotateSigningKey = false;
    DatabaseSettings database;
};

// Reads the arguments (exits with the usage text for --help, or a message for bad ones).
HubOptions parseOptions(const QStringList& arguments);

} // namespace hub
