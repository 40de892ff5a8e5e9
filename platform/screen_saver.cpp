/*
 * Talks to the session bus's freedesktop screen saver service. Inhibit records the wish, then asks
 * without blocking. The reply's cookie is kept only if the wish still stands; otherwise it is
 * returned at once. Release clears the wish and hands back any cookie it holds, and the destructor
 * calls Release.
 */
#include "platform/screen_saver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <utility>

namespace veltrano::platform {
namespace {

constexpr const char* Service = "org.freedesktop.ScreenSaver";
constexpr const char* Path = "/org/freedesktop/ScreenSaver";
constexpr const char* Interface = "org.freedesktop.ScreenSaver";

// NoBlock sends the call without waiting for the desktop's answer.
void SendUninhibit(uint32_t cookie) {
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, "UnInhibit");
    call << cookie;
    QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
}

} // namespace

ScreenSaverInhibitor::~ScreenSaverInhibitor() {
    Release();
}

void ScreenSaverInhibitor::Inhibit(const QString& reason) {
    // Repeated calls before Release ask the desktop only once.
    if (Wanted) return;
    Wanted = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, "Inhibit");
    call << QString("Veltrano") << reason;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answer) {
        answer->deleteLater();
        const QDBusPendingReply<uint32_t> reply = *answer;
        if (reply.isError()) return;
        // Released while the answer travelled: the request goes back at once.
        if (Wanted)
            Cookie = reply.value();
        else
            SendUninhibit(reply.value());
    });
}

void ScreenSaverInhibitor::Release() {
    Wanted = false;
    // std::exchange zeroes Cookie before the call, so a second Release sends nothing.
    if (Cookie != 0) SendUninhibit(std::exchange(Cookie, 0u));
}

} // namespace veltrano::platform
