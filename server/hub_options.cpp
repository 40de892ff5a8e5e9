/*
 * Turns the command line into HubOptions: it declares every option with its help text, lets
 * QCommandLineParser handle --help and --version, then checks each given value and copies it over
 * the defaults HubOptions already holds. A bad or missing value ends the process in fail, with a
 * one-line message and exit status 2. parseOptions therefore returns only options that passed
 * every check.
 */
#include "server/hub_options.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <cstdio>

namespace hub {

namespace {

// Writes one line to standard error and exits with status 2; it never returns to its caller.
[[noreturn]] void fail(const QString& message) {
    std::fprintf(stderr, "veltrano-hub: %s\n", qPrintable(message));
    std::exit(2);
}

// An absent option gives the fallback without any check; a given value must parse as an int and be
// at least `least`. Example: --max-rooms=0 with least 1 fails, while --connections-per-address=0
// with least 0 passes.
int whole(const QCommandLineParser& parser, const QString& name, int fallback, int least) {
    if (!parser.isSet(name)) return fallback;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value < least)
        fail("--" + name +
             (least > 0 ? " needs a positive whole number" : " needs a whole number, 0 or more"));
    return value;
}

int positive(const QCommandLineParser& parser, const QString& name, int fallback) {
    return whole(parser, name, fallback, 1);
}

// The phone page: installed beside the program, or in the source tree for a build folder.
QString defaultPadPage() {
    // Looked up relative to the executable's folder; when that file is missing, the path built
    // into the program is used.
    const QString installed = QCoreApplication::applicationDirPath() + "/../share/veltrano/phonepad/pad.html";
    return QFileInfo::exists(installed) ? QFileInfo(installed).absoluteFilePath()
                                        : QStringLiteral(VELTRANO_PAD_PAGE);
}

} // namespace

HubOptions parseOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Serves a Veltrano catalog website, the application's API, sign-in and the phone relay.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {"listen", "Address and port to listen on (port 0 picks a free one).", "host:port", "127.0.0.1:8080"},
        {"site", "Folder of the website (catalog.json, games, pictures).", "folder"},
        {"data", "Folder of the hub's own data (database, signing key, outgoing mail).", "folder"},
        {"pad-page", "The phone page served at /veltrano/pad/.", "file"},
        {"client-id", "The application's client identifier.", "id"},
        {"audience", "The API identifier access tokens are issued for.", "url"},
        {"issuer", "The identity tokens' issuer (default: the address listened on).", "url"},
        {"token-lifetime", "Seconds an access token stays valid (default 3600).", "seconds"},
        {"sign-in-window", "Seconds failed sign-ins count against an address and an account (default 900).",
         "seconds"},
        {"refresh-grace", "Seconds a renewed refresh token may still be used (default 60).", "seconds"},
        {"sign-ups-per-address", "Accounts one address may create in an hour (default 10).", "count"},
        {"max-rooms", "Relay rooms open at once (default 1000).", "count"},
        {"phones-per-room", "Phones in one relay room (default 16).", "count"},
        {"rooms-per-address", "Relay rooms whose computers share one address (default 4).", "count"},
        {"room-idle", "Seconds a relay room without phones stays open (default 3600).", "seconds"},
        {"max-connections",
         "Connections open at once (default 4096, at most what the open-files limit allows).", "count"},
        {"connections-per-address", "Connections open at once from one address (default 64; 0 for no limit).",
         "count"},
        {"trusted-proxy",
         "A proxy in front of the hub (repeatable), whose X-Forwarded-For names the client for the "
         "limits per address; its own connections are not limited per address.",
         "address"},
        {"database", "QSQLITE (default, in the data folder) or QPSQL.", "driver"},
        {"db-name", "PostgreSQL database name.", "name"},
        {"db-host", "PostgreSQL host.", "host"},
        {"db-port", "PostgreSQL port.", "port"},
        {"db-user", "PostgreSQL user (the password comes from VELTRANO_HUB_DB_PASSWORD).", "user"},
        {"test-faults", "Enable the test switches and the request log (loopback clients only)."},
        {"rotate-signing-key", "Make a new token signing key in the database and exit. Every hub of the "
                               "database signs with it within 30 seconds; tokens of the old key stay "
                               "valid until they run out."},
    });
    // process answers --help and --version itself and stops the program on an unknown option.
    parser.process(arguments);
    if (!parser.positionalArguments().isEmpty())
        fail("unexpected argument " + parser.positionalArguments().first());

    HubOptions options;
    const QString listen = parser.value("listen");
    // The last colon splits host from port, so an IPv6 host keeps its own colons: "[::1]:8080"
    // gives host "[::1]", stripped to "::1", and port 8080.
    const qsizetype colon = listen.lastIndexOf(':');
    bool portOk = false;
    const uint port = listen.mid(colon + 1).toUInt(&portOk);
    QString host = listen.left(colon);
    if (host.startsWith('[') && host.endsWith(']')) host = host.mid(1, host.size() - 2);
    // colon <= 0 rejects a value without a colon or with an empty host; port 0 passes and lets the
    // system pick a free port.
    if (colon <= 0 || !portOk || port > 65535 || !options.address.setAddress(host))
        fail("--listen needs an address and a port, for example 127.0.0.1:8080");
    options.port = static_cast<quint16>(port);
    // Rotating the key needs only the data folder, so --site is required only when serving.
    options.rotateSigningKey = parser.isSet("rotate-signing-key");
    if ((!parser.isSet("site") && !options.rotateSigningKey) || !parser.isSet("data"))
        fail("--site and --data are needed (see --help)");
    // Relative folders are resolved against the working directory at start-up.
    options.siteDir = QDir(parser.value("site")).absolutePath();
    options.dataDir = QDir(parser.value("data")).absolutePath();
    options.padPage = parser.isSet("pad-page") ? parser.value("pad-page") : defaultPadPage();
    if (parser.isSet("client-id")) options.clientId = parser.value("client-id");
    if (parser.isSet("audience")) options.audience = parser.value("audience");
    // An empty issuer is kept; HubOptions takes it to mean the listening address.
    options.issuer = parser.value("issuer");
    options.tokenLifetime = positive(parser, "token-lifetime", options.tokenLifetime);
    options.signInWindow = positive(parser, "sign-in-window", options.signInWindow);
    options.refreshGrace = positive(parser, "refresh-grace", options.refreshGrace);
    options.signUpsPerAddress = positive(parser, "sign-ups-per-address", options.signUpsPerAddress);
    RelayLimits& relay = options.relay;
    relay.maxRooms = positive(parser, "max-rooms", relay.maxRooms);
    relay.phonesPerRoom = positive(parser, "phones-per-room", relay.phonesPerRoom);
    relay.roomsPerAddress = positive(parser, "rooms-per-address", relay.roomsPerAddress);
    relay.roomIdleSeconds = positive(parser, "room-idle", relay.roomIdleSeconds);
    ConnectionLimits& connections = options.connections;
    connections.total = positive(parser, "max-connections", connections.total);
    // The only count that accepts 0, which turns the per-address limit off.
    connections.perAddress = whole(parser, "connections-per-address", connections.perAddress, 0);
    // emplaceBack appends an empty address that setAddress then fills in; on a bad text the
    // program exits, so the empty entry never stays.
    for (const QString& proxy : parser.values("trusted-proxy"))
        if (!options.trustedProxies.emplaceBack().setAddress(proxy))
            fail("--trusted-proxy needs an address, for example 127.0.0.1");
    options.testFaults = parser.isSet("test-faults");

    DatabaseSettings& database = options.database;
    if (parser.isSet("database")) database.driver = parser.value("database");
    // Only QSQLITE is treated as a file in the data folder; any other driver name takes the server
    // settings below.
    if (database.driver == "QSQLITE") {
        database.name = options.dataDir + "/hub.sqlite";
    } else {
        database.name = parser.value("db-name");
        database.host = parser.value("db-host");
        // The -1 fallback applies only when --db-port is absent; a given port must still be 1 or
        // more.
        database.port = positive(parser, "db-port", -1); // -1: the driver's own default
        database.user = parser.value("db-user");
        // Never on the command line, where every user of the machine could read it.
        database.password = QProcessEnvironment::systemEnvironment().value("VELTRANO_HUB_DB_PASSWORD");
    }
    return options;
}

} // namespace hub
