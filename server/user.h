// An account as the hub keeps it.
#pragma once

#include <QString>

namespace hub {

struct User {
    QString id;
    QString email;
    QString name;
    QString passwordHash;
    // Raised by every password change; access tokens carry the value they were issued under, so a
    // new password ends every token the old one gave.
    qint64 tokenVersion = 0;
};

} // namespace hub
