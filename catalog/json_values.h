// How catalog and package documents are read. Documents are parsed with simdjson's On-Demand
// parser (a published catalog of thousands of games parses several times faster than through
// QJsonDocument), and their members read by one rule: texts are taken from strings and from
// numbers (the number 7 reads as "7"), integers from numbers and from strings that begin with a
// decimal number. Anything else, and a missing member, reads as empty text or 0.
//
// A number too large for 64 bits is valid JSON that only some readers can use, so it never costs
// the document: as text it keeps its exact digits, as an integer it saturates to the 64-bit
// range, and a member nobody reads is never converted at all.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <simdjson.h>

using JsonMember = simdjson::simdjson_result<simdjson::ondemand::value>;

// Checks that the document is one valid JSON object, then hands its top level to `read`. False
// when it does not decode, is anything but an object, or `read` returns false.
bool ReadJsonObject(const QByteArray& document, const std::function<bool(simdjson::ondemand::object&)>& read);

// The member's text when it is a JSON string (numbers do not count); nothing otherwise.
std::optional<QString> JsonString(JsonMember member);
QString JsonText(JsonMember member);
qint64 JsonInteger(JsonMember member);
// The members of an array that are strings, in order, each after `prefix`; other members are
// left out, and anything but an array gives an empty list.
QStringList JsonStrings(JsonMember member, const QString& prefix = {});
