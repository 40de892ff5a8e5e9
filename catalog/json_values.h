// How catalog and package documents read their members: texts are taken from strings and from
// numbers (the number 7 reads as "7"), integers from numbers and from strings that begin with a
// decimal number. Anything else reads as empty text or 0.
#pragma once

#include <QJsonValue>
#include <QString>

QString JsonText(const QJsonValue& value);
qint64 JsonInteger(const QJsonValue& value);
