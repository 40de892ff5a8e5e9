// Mail addresses and the mails the hub writes. An address is checked for its form (and refused
// with any control character or space in it) before it is stored or mailed; a mail is composed
// only from checked header values, so no text can add a header or start the body.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace hub {

// local@domain: the local part of letters, digits, non-ASCII letters and !#$%&'*+/=?^_`{|}~-
// in dot-separated runs (at most 64 bytes), the domain of letters, digits and "-" in
// dot-separated labels, 254 bytes at most in all.
bool validMailAddress(const QString& address);

// The mail as a file for the mail transfer agent's pickup, or nothing when `to` is not a valid
// address or `subject` holds a control character.
std::optional<QByteArray> composeMail(const QString& to, const QString& subject, const QString& body);

} // namespace hub
