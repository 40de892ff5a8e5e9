// What an installed zipped package says about itself: the texts of its "metadata.json" and a
// picture from its "artwork/" folder, for the catalog's detail view. A package that cannot tell
// gives nothing; nothing here reports errors.
#pragma once

#include <QImage>
#include <QString>
#include <optional>

struct VLTZipInfo {
    QString title;
    QString summary;
    QString author;
    QString version;
    QString releaseDate; // free text, shown as written
    QString license;
    QString genre;
    std::optional<QString> kofi; // never an empty text: an empty value is no value
    QImage image;                // the first screenshot, else the cover; null when neither decodes

    // The package at `path`, or nothing when the path does not end in ".zip" (the file is then not
    // opened), the package cannot be read, or its "metadata.json" is missing, over 256 KiB or not a
    // JSON object. Reads the entries it needs whole into memory and blocks meanwhile: call it off the
    // main thread.
    static std::optional<VLTZipInfo> read(const QString& path);
};
