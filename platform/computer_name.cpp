/*
 * Takes the pretty host name from a machine-info file and undoes its shell quoting, falling back
 * to the system host name and then a fixed word.
 */
#include "platform/computer_name.h"

#include <QFile>
#include <QSysInfo>

namespace veltrano::platform {

namespace {

// machine-info is a shell-style assignment list: a value may be quoted and hold escapes.
QString Unquote(QString value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    QString plain;
    for (qsizetype i = 0; i < value.size(); ++i)
        plain += value[i] == '\\' && i + 1 < value.size() ? value[++i] : value[i];
    return plain;
}

QString PrettyHostName(const std::string& machineInfo) {
    QFile file(QString::fromStdString(machineInfo));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    constexpr QStringView Key = u"PRETTY_HOSTNAME=";
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(Key)) return Unquote(line.mid(Key.size())).trimmed();
    }
    return {};
}

} // namespace

std::string ComputerName(const std::string& machineInfo) {
    QString name = PrettyHostName(machineInfo);
    // An unreadable file, a missing key or an empty value all fall through to the host name.
    if (name.isEmpty()) name = QSysInfo::machineHostName();
    if (name.isEmpty()) name = "Computer";
    return name.toStdString();
}

} // namespace veltrano::platform
