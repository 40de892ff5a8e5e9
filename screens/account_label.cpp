/*
 * Builds the account button's label from the profile: the first word of the name or nickname, cut
 * at "@", then shortened.
 */
#include "account_label.h"

#include <QRegularExpression>

QString VLTAccountButtonLabel(const std::optional<QJsonObject>& profile) {
    if (!profile) return "Sign in";
    QString name = profile->value("name").toString().trimmed();
    if (name.isEmpty()) name = profile->value("nickname").toString().trimmed();
    name = name.section(QRegularExpression("\\s+"), 0, 0);
    name = name.section('@', 0, 0);
    if (name.isEmpty()) return "Account";
    // A 14-character name stays whole; a 20-character name becomes its first 13 characters plus
    // "…".
    return name.size() < 15 ? name : name.left(13) + "…";
}
