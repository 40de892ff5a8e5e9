// The hub's log: one line per event on standard error, as `key=value` pairs (logfmt), which
// journald keeps as it is and log collectors split into fields. Values are quoted when they need
// it and control characters escaped, so a client's text can never start a line of its own.
// Never log a token, a password, a ticket or a query string: they are credentials.
#pragma once

#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <utility>

namespace hub {

using LogField = std::pair<const char*, QString>;

// The line for these fields, without its line end: `event=refused peer=… status=404`.
QByteArray logLine(std::initializer_list<LogField> fields);
// Writes the line to standard error at once.
void writeLog(std::initializer_list<LogField> fields);

} // namespace hub
