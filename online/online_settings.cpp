#include "online/online_settings.h"

#include <QDateTime>
#include <QSettings>
#include <atomic>

namespace {

std::atomic<double> clockOffset{0};

QString Setting(const char* key, const char* fallback) {
    QSettings settings("Veltrano", "Veltrano");
    return settings.value(QString("online/") + key, QString(fallback)).toString();
}

QString Environment(const char* name) {
    return QString::fromLocal8Bit(qgetenv(name));
}

} // namespace

QString VLTOnlineSettings::websiteHost() {
    return Setting("websiteHost", "veltrano.example");
}

QString VLTOnlineSettings::catalogBase() {
    const QString chosen = Environment("VELTRANO_BASE");
    return !chosen.isEmpty() ? chosen : "https://" + websiteHost() + "/veltrano/";
}

QString VLTOnlineSettings::apiBase() {
    const QString chosen = Environment("VELTRANO_API");
    return !chosen.isEmpty() ? chosen : "https://" + websiteHost() + "/api/veltrano/";
}

QString VLTOnlineSettings::identityBase() {
    QString chosen = Environment("VELTRANO_IDP");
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
    return QDateTime::currentMSecsSinceEpoch() / 1000.0 + clockOffset.load();
}

void VLTOnlineSettings::setClockOffset(double seconds) {
    clockOffset.store(seconds);
}
