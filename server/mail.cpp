/*
 * Checks a mail address by its form alone, with no lookup, and builds the text of a plain UTF-8
 * mail. validMailAddress splits the address at its last "@" and passes each side to dotted, each
 * with its own character rule. composeMail refuses any recipient that fails that check and any
 * subject with a line-breaking character, so it writes exactly the header lines it means to.
 */
#include "server/mail.h"

#include <QList>

namespace hub {

namespace {

// Tab, newline, carriage return and DEL count here, and so do the Unicode line and paragraph
// separators.
bool hasControl(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph)
            return true;
    return false;
}

bool localCharacter(QChar c) {
    return c.unicode() >= 0x80 ? c.isLetterOrNumber() || c.isMark()
                               : c.isLetterOrNumber() || QStringView(u"!#$%&'*+/=?^_`{|}~-").contains(c);
}

bool domainCharacter(QChar c) {
    return c.unicode() >= 0x80 ? c.isLetterOrNumber() || c.isMark() : c.isLetterOrNumber() || c == u'-';
}

// Dot-separated runs, none empty, of characters that `allowed` takes.
template <class Allowed> bool dotted(QStringView text, Allowed allowed, bool label) {
    if (text.isEmpty()) return false;
    for (QStringView part : text.split(u'.')) {
        // An empty part comes from a leading, trailing or doubled dot, so "a..b" fails. Only
        // domain labels are held to no hyphen at either end and at most 63 characters.
        if (part.isEmpty() || (label && (part.startsWith(u'-') || part.endsWith(u'-') || part.size() > 63)))
            return false;
        for (QChar c : part)
            if (!allowed(c)) return false;
    }
    return true;
}

} // namespace

bool validMailAddress(const QString& address) {
    if (address.toUtf8().size() > 254 || hasControl(address)) return false;
    const qsizetype at = address.lastIndexOf(u'@');
    if (at <= 0) return false;
    const QStringView local = QStringView(address).first(at);
    const QStringView domain = QStringView(address).sliced(at + 1);
    return local.toUtf8().size() <= 64 && dotted(local, localCharacter, false) &&
           dotted(domain, domainCharacter, true);
}

std::optional<QByteArray> composeMail(const QString& to, const QString& subject, const QString& body) {
    if (!validMailAddress(to) || hasControl(subject)) return std::nullopt;
    QString text = body;
    // Pairs are replaced first, so "\r\n" becomes one newline and not two.
    text.replace("\r\n", "\n").replace('\r', '\n');
    return ("To: " + to + "\nSubject: " + subject +
            "\nMIME-Version: 1.0\nContent-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: "
            "8bit\n\n" +
            text)
        .toUtf8();
}

} // namespace hub
