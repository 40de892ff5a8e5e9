/*
 * Builds the credits page's text from the resource folder. `sections()` reads credits/sections.txt
 * and parses it into titled sections with reflowed bodies. It then appends one section that joins
 * each licence file's header, in file-name order, with a closing line naming the licences folder.
 * A file that cannot be opened reads as empty text, which gives no sections or an empty header.
 */
#include "screens/credits_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "platform/resource_folder.h"

namespace VLTCredits {

namespace {

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Whether a line runs on is judged on the raw line, indentation included. For example, a
// 70-character line followed by "next" becomes one line ending in " next". A blank line after it
// is kept as it is and stops the joining. A run of long lines all merges into one.
QString reflow(const QString& text) {
    // A hard-wrapped line stops short of its 80 columns by about a word.
    constexpr int RunsOn = 60;
    QString result;
    bool joining = false;
    for (const QString& line : text.split('\n')) {
        if (joining && !line.trimmed().isEmpty()) {
            result += ' ' + line.trimmed();
        } else {
            if (!result.isEmpty()) result += '\n';
            result += line;
        }
        joining = line.size() >= RunsOn && !line.trimmed().isEmpty();
    }
    return result;
}

QList<VLTCreditsSection> parseSections(const QString& text) {
    QList<VLTCreditsSection> sections;
    for (const QString& line : text.split('\n')) {
        if (line.startsWith("# ")) {
            // A "# " line starts a new section. Lines before the first title are dropped. Blank
            // lines are skipped while the body is still empty, so leading blanks never reach it.
            sections.append({line.mid(2).trimmed(), {}});
        } else if (!sections.isEmpty()) {
            QString& body = sections.last().body;
            if (!body.isEmpty() || !line.trimmed().isEmpty()) body += line + '\n';
        }
    }
    for (VLTCreditsSection& section : sections)
        section.body = reflow(section.body.trimmed());
    return sections;
}

QString licenceHeader(const QString& text) {
    QStringList header;
    for (const QString& line : text.split('\n')) {
        // A file that starts with a blank line gives an empty header.
        if (line.trimmed().isEmpty()) break;
        header.append(line.trimmed());
    }
    return header.join('\n');
}

QList<VLTCreditsSection> sections() {
    const QString folder = veltrano::platform::ResourceFolder();
    QList<VLTCreditsSection> page = parseSections(readText(folder + "/credits/sections.txt"));
    QStringList entries;
    const QDir licences(folder + "/licenses");
    // Only .txt files directly in licenses/ are listed, sorted by name. The headers are separated
    // by a blank line in the joined body.
    for (const QString& name : licences.entryList({"*.txt"}, QDir::Files, QDir::Name))
        entries.append(licenceHeader(readText(licences.filePath(name))));
    entries.append(QCoreApplication::translate("VLTCreditsView", "The full licence texts are in %1.")
                       .arg(QDir::toNativeSeparators(licences.absolutePath())));
    page.append(
        {QCoreApplication::translate("VLTCreditsView", "Third-party software"), entries.join("\n\n")});
    return page;
}

} // namespace VLTCredits
