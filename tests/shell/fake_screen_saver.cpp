/*
 * Runs a private dbus-daemon as a child process, reads the bus address it prints on a pipe, and
 * exports that address as the session bus address. Serve then connects to it under a named
 * connection, registers Service as a virtual object at the screen saver path and claims the
 * service name. After that, Inhibit and UnInhibit calls from the event loop reach handleMessage,
 * which keeps the reasons by cookie and counts the Inhibit calls for the tests to read. The
 * destructor takes the object and connection down, clears the variable and stops the daemon.
 */
#include "tests/shell/fake_screen_saver.h"

#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

namespace {
// A named connection of its own, so the destructor's unregister and disconnect touch only this
// connection and not the application's default session connection.
constexpr const char* ConnectionName = "fake-screen-saver";
constexpr const char* ServiceName = "org.freedesktop.ScreenSaver";
constexpr const char* ObjectPath = "/org/freedesktop/ScreenSaver";

// A session bus that anyone on it may use, listening in the test's folder, with no service
// folders: a call to a name nobody owns fails at once instead of starting a program.
std::string BusConfiguration(const std::string& folder) {
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:dir=" +
           folder +
           "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}
} // namespace

// The two methods programs call: Inhibit(application, reason) -> cookie, and UnInhibit(cookie).
class FakeScreenSaver::Service : public QDBusVirtualObject {
  public:
    // The reason (the second Inhibit argument) by cookie. An UnInhibit with an unknown cookie
    // erases nothing and still counts as handled.
    std::map<uint32_t, QString> Held;
    int Requests = 0;

    QString introspect(const QString&) const override {
        return "<interface name=\"org.freedesktop.ScreenSaver\">"
               "<method name=\"Inhibit\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
               "<arg type=\"u\" direction=\"out\"/></method>"
               "<method name=\"UnInhibit\"><arg type=\"u\" direction=\"in\"/></method>"
               "</interface>";
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QList<QVariant> arguments = message.arguments();
        if (message.member() == "Inhibit" && arguments.size() == 2) {
            ++Requests;
            // Cookies start at 1 and only grow, so none is reused. Example: two Inhibit calls get
            // 1 and 2, and UnInhibit(1) leaves only {2: reason}.
            const uint32_t cookie = NextCookie++;
            Held[cookie] = arguments[1].toString();
            return connection.send(message.createReply(QVariant::fromValue(cookie)));
        }
        if (message.member() == "UnInhibit" && arguments.size() == 1) {
            Held.erase(arguments[0].toUInt());
            // UnInhibit has no out argument, so a reply is sent only when the caller waits for
            // one; a call marked no-reply is still reported as handled.
            return message.isReplyRequired() ? connection.send(message.createReply()) : true;
        }
        // Any other member, or a known member with the wrong number of arguments, is left
        // unhandled.
        return false;
    }

  private:
    uint32_t NextCookie = 1;
};

FakeScreenSaver::FakeScreenSaver() : Fake(std::make_unique<Service>()) {
    const std::string configuration = Folder.File("bus.conf");
    WriteFile(configuration, BusConfiguration(Folder.Path().string()));
    int output[2];
    // If the pipe cannot be made, Daemon stays -1 and Address stays empty, so Serve returns false
    // and the destructor kills nothing.
    if (pipe(output) != 0) return;
    Daemon = fork();
    if (Daemon == 0) {
        // The bus goes with the test process, also when the test crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Points the child's standard output at the pipe, so the address printed by
        // --print-address reaches the parent.
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        close(output[1]);
        const std::string config = "--config-file=" + configuration;
        execlp("dbus-daemon", "dbus-daemon", config.c_str(), "--nofork", "--print-address", nullptr);
        // Reached only when execlp fails. _exit skips the exit handlers of the forked copy of the
        // test process.
        _exit(127);
    }
    // The parent closes its write end, so read sees end of file and returns if the daemon dies or
    // fails to start. The same happens if fork failed, instead of blocking forever.
    close(output[1]);
    // The daemon prints its address once it listens.
    std::string line;
    char c = 0;
    // Takes bytes up to the first newline. This blocks until the daemon has printed its address,
    // so the bus is listening once the constructor returns.
    while (read(output[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(output[0]);
    Address = QString::fromStdString(line);
    // An empty address leaves the environment as it was.
    if (!Address.isEmpty()) qputenv("DBUS_SESSION_BUS_ADDRESS", Address.toUtf8());
}

FakeScreenSaver::~FakeScreenSaver() {
    QDBusConnection(ConnectionName).unregisterObject(ObjectPath);
    QDBusConnection::disconnectFromBus(ConnectionName);
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Skipped when fork or the pipe failed. waitpid reaps the stopped daemon.
    if (Daemon > 0) {
        kill(Daemon, SIGTERM);
        waitpid(Daemon, nullptr, 0);
    }
}

bool FakeScreenSaver::Serve() {
    if (Address.isEmpty()) return false;
    QDBusConnection bus = QDBusConnection::connectToBus(Address, ConnectionName);
    // The object is registered before the name is claimed, so no call can arrive for the name
    // before something answers it.
    return bus.isConnected() && bus.registerVirtualObject(ObjectPath, Fake.get()) &&
           bus.registerService(ServiceName);
}

const std::map<uint32_t, QString>& FakeScreenSaver::Held() const {
    return Fake->Held;
}

int FakeScreenSaver::Requests() const {
    return Fake->Requests;
}

} // namespace testing_support
