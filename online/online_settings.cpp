/*
 * Works out server addresses from the configuration first, then from user settings in the
 * "online/" group, then from built-in defaults. It also supplies a clock that an offset can shift.
 * Each call reads the settings and configuration again, so a change applies from the next call.
 */
#include "online/online_settings.h"
#include "config/configuration.h"

#include <QDateTime>
#include <QSettings>
#include <atomic>

namespace {

// Atomic so that setClockOffset and now() may run on different threads without a data race.
std::atomic<double> clockOffset{0};

QString Setting(const char* key, const char* fallback) {
    QSettings settings("Veltrano", "Veltrano");
    // A missing key gives the fallback; for example, "clientId" reads "online/clientId".
    return settings.value(QString("online/") + key, QString(fallback)).toString();
}

// A configured address, or an empty text when none is set.
QString Configured(const std::optional<QString>& address) {
    // An empty configured text is treated like none, because the callers below only test
    // isEmpty().
    return address.value_or(QString());
}

} // namespace

QString VLTOnlineSettings::websiteHost() {
    return Setting("websiteHost", "veltrano.example");
}

QString VLTOnlineSettings::catalogBase() {
    const QString chosen = Configured(VLTConfig().base);
    return !chosen.isEmpty() ? chosen : "https://" + websiteHost() + "/veltrano/";
}

QString VLTOnlineSettings::apiBase() {
    const QString chosen = Configured(VLTConfig().api);
    return !chosen.isEmpty() ? chosen : "https://" + websiteHost() + "/api/veltrano/";
}

QString VLTOnlineSettings::identityBase() {
    QString chosen = Configured(VLTConfig().idp);
    if (chosen.isEmpty()) return "https://" + Setting("identityHost", "id.veltrano.example");
    while (chosen.endsWith('/'))
        chosen.chop(1);
    return chosen;
}

QString VLTOnlineSettings::clientId() {
    return Setting("clientId", "Hq3nVw8ZkP2xR7tLm5YcB9dF4sJ6gE1a");
}

QString VLTOnlineSettings::apiIdentifier() {
    return "https://veltrano.example/api/veltrano";
}

double VLTOnlineSettings::now() {
    // Dividing milliseconds by 1000.0 keeps the fraction; an offset of 3600 puts now() an hour
    // ahead of the system clock.
    return QDateTime::currentMSecsSinceEpoch() / 1000.0 + clockOffset.load();
}

void VLTOnlineSettings::setClockOffset(double seconds) {
    clockOffset.store(seconds);
}
