// The credits page's sections, read from the resource folder: credits/sections.txt holds the
// application's own sections, each starting with a line "# Title"; the last section, "Third-party
// software", lists every file of licenses/ by the first lines of its header (component, licence,
// copyright), the licence text itself staying in the file.
#pragma once

#include <QList>
#include <QString>

struct VLTCreditsSection {
    QString title;
    QString body;
    bool operator==(const VLTCreditsSection&) const = default;
};

namespace VLTCredits {

// Sections of a text in the sections.txt form. Blank lines around a body are dropped; lines before
// the first title are ignored.
QList<VLTCreditsSection> parseSections(const QString& text);

// A licence file's header: its lines up to the first blank line.
QString licenceHeader(const QString& text);

// Text written with hard line breaks (a licence kept to 80 columns) as paragraphs that wrap to any
// width: a line that fills most of its column runs on into the next one; shorter lines, blank
// lines and the lines after them stay as they are. Indentation at the start of a joined line goes.
QString reflow(const QString& text);
// The page: the sections of credits/sections.txt and the third-party section.
QList<VLTCreditsSection> sections();

} // namespace VLTCredits
