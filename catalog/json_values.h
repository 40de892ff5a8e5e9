// How catalog and package documents are read. Documents are parsed with simdjson (a published
// catalog of thousands of games parses several times faster than through QJsonDocument), and
// their members read by one rule: texts are taken from strings and from numbers (the number 7
// reads as "7"), integers from numbers and from strings that begin with a decimal number.
// Anything else, and a missing member, reads as empty text or 0.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <simdjson.h>

using JsonMember = simdjson::simdjson_result<simdjson::dom::element>;

// The document's top level when it is a JSON object; nothing when it does not decode or is
// anything else. The object lives as long as `parser` and its next parse.
std::optional<simdjson::dom::object> ParseJsonObject(simdjson::dom::parser& parser,
                                                     const QByteArray& document);

// The member's text when it is a JSON string (numbers do not count); nothing otherwise.
std::optional<QString> JsonString(const JsonMember& member);
QString JsonText(const JsonMember& member);
qint64 JsonInteger(const JsonMember& member);
// The members of an array that are strings, in order, each after `prefix`; other members are
// left out, and anything but an array gives an empty list.
QStringList JsonStrings(const JsonMember& member, const QString& prefix = {});
