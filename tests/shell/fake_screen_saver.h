// A private D-Bus session bus for this test process, and on it a small fake of the desktop's
// screen saver service (org.freedesktop.ScreenSaver) that keeps the inhibitions it was asked for.
// The bus is dbus-daemon with a configuration of its own that starts no services on demand, so
// nothing of the machine's own desktop is touched or launched; it ends with this object (or with
// the test process, should that die first).
#pragma once

#include <QDBusConnection>
#include <QString>
#include <map>
#include <memory>
#include <sys/types.h>

#include "tests/support/temporary_folder.h"

namespace testing_support {

class FakeScreenSaver {
  public:
    // Starts the bus and points DBUS_SESSION_BUS_ADDRESS at it: make this before the Qt
    // application, whose session bus connection reads the address once, and end it while the
    // application still exists.
    FakeScreenSaver();
    ~FakeScreenSaver();
    FakeScreenSaver(const FakeScreenSaver&) = delete;
    FakeScreenSaver& operator=(const FakeScreenSaver&) = delete;

    // Takes the service's name on the bus and answers its calls (in the main thread, from the
    // event loop); false when the bus did not start or the name was taken.
    bool Serve();
    // The inhibitions held now: the reason given, by cookie.
    const std::map<uint32_t, QString>& Held() const;
    // Inhibit calls answered so far.
    int Requests() const;

  private:
    class Service;
    TemporaryFolder Folder;
    pid_t Daemon = -1;
    QString Address;
    std::unique_ptr<Service> Fake;
};

} // namespace testing_support
