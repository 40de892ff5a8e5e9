// The registry's phone side: starting the pad server and the relay link, the pairing key and
// the answers the player, the shell and the pairing sheet read from the slot table.
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <cstdlib>

#include "config/configuration.h"
#include "phonepad/pad_messages.h"
#include "phonepad/pad_registry.h"
#include "phonepad/pad_server.h"
#include "phonepad/pad_sessions.h"
#include "phonepad/pad_socket.h"
#include "phonepad/pairing_key.h"
#include "phonepad/phone_pad.h"
#include "phonepad/relay_link.h"
#include "platform/computer_name.h"
#include "platform/local_address.h"
#include "platform/monotonic_clock.h"
#include "platform/resource_folder.h"

using namespace veltrano::phonepad;

namespace {

// A stored key this short was not made here; it is replaced.
constexpr qsizetype ShortestKey = 8;

QSettings Settings() {
    return QSettings("Veltrano", "Veltrano");
}

RelayLink& Relay() {
    static RelayLink* relay = new RelayLink(RegistryServer().Queue(), Now);
    return *relay;
}

void StopPadThread() {
    QThread* padThread = RegistryServer().Queue()->thread();
    padThread->quit();
    padThread->wait();
}

std::string Page() {
    QFile file(veltrano::platform::ResourceFolder() + "/phonepad/pad.html");
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

} // namespace

namespace veltrano::phonepad {

PadSessions& RegistrySessions() {
    // Never freed: the pad thread reads it until the process ends.
    static PadSessions* sessions = new PadSessions();
    return *sessions;
}

PadServer& RegistryServer() {
    static PadServer* server = new PadServer(RegistrySessions(), Now);
    return *server;
}

double Now() {
    return veltrano::platform::MonotonicSeconds();
}

} // namespace veltrano::phonepad

void VLTPhonePad::startIfPaired() {
    QTimer::singleShot(0, [] { RefreshPads(); });
    if (Settings().value("phonePadOn").toBool()) Start();
}

bool VLTPhonePad::Start() {
    PadServer& server = RegistryServer();
    if (server.Started()) return true;
    const std::string key = PairingKey();
    if (!server.Start({Page(), key, AnnouncedName(veltrano::platform::ComputerName())})) return false;
    // The registry's objects are never freed, but the pad thread must end while Qt is still
    // whole: it may be connecting the relay, which loads Qt's network plugins, as the program
    // ends. The application object's destructor is the first point of the end; the exit
    // handler covers a program whose application object is never destroyed.
    static const bool stopsAtExit = [] {
        qAddPostRoutine(StopPadThread);
        return std::atexit(StopPadThread) == 0;
    }();
    (void)stopsAtExit;
    Settings().setValue("phonePadOn", true);
    Relay().Start({RelayLink::Prefix(), key, server.Port(), VLTConfig().relayLog});
    return true;
}

std::string VLTPhonePad::PairingKey() {
    QSettings settings = Settings();
    const QString stored = settings.value("phonePadKey").toString();
    if (stored.size() >= ShortestKey) return stored.toStdString();
    const std::string key = MakePairingKey();
    settings.setValue("phonePadKey", QString::fromStdString(key));
    return key;
}

std::optional<std::string> VLTPhonePad::PageAddress() {
    const PadServer& server = RegistryServer();
    if (!server.Started()) return std::nullopt;
    const std::optional<std::string> address = veltrano::platform::LocalAddress();
    if (!address) return std::nullopt;
    return "http://" + *address + ":" + std::to_string(server.Port()) + "/#" + server.Key();
}

std::optional<std::string> VLTPhonePad::StartError() {
    if (!RegistryServer().Started())
        return QCoreApplication::translate("VLTPairingSheet",
                                           "The joystick server could not start: ports %1 to "
                                           "%2 are in use.")
            .arg(FirstPort)
            .arg(LastPort)
            .toStdString();
    if (!PageAddress())
        return QCoreApplication::translate("VLTPairingSheet",
                                           "This computer is not on a local network. Connect "
                                           "it to the Wi-Fi of your phone and try again.")
            .toStdString();
    return std::nullopt;
}

uint32_t VLTPhonePad::buttonsForGamepad(int port) {
    return RegistrySessions().Read(port, Now());
}

uint32_t VLTPhonePad::buttons() {
    uint32_t word = 0;
    for (int port = 0; port < Slots; ++port)
        word |= buttonsForGamepad(port);
    return word;
}

bool VLTPhonePad::hasGamepad(int port) {
    return RegistrySessions().Has(port, Now());
}

std::optional<std::string> VLTPhonePad::nameOfGamepad(int port) {
    return RegistrySessions().Name(port, Now());
}

PadPresence VLTPhonePad::presenceOfGamepad(int port) {
    return RegistrySessions().PresenceOf(port, Now());
}

long VLTPhonePad::phones() {
    return RegistrySessions().Held();
}

void VLTPhonePad::disconnectGamepad(int port) {
    if (port < 0 || port >= Slots) return;
    RegistryServer().Disconnect(port);
}
