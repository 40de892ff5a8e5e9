// One game of the published catalog, as the catalog parser builds it from a record of
// "catalog.json". Every other part of the application (library, downloads, screens, online
// services) reads these values and never changes them.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct VLTGame {
    QString gameId; // a-z, 0-9, "_" and "-": names every file of the game and every API path
    QString title;
    QString author;
    QString genre;
    QString version;
    QString summary;
    QString controls;
    QString sha256; // of the cartridge (inside the package when zipped); letter case as published
    QString downloadUrl;
    QString coverUrl;
    std::optional<QString> kofi; // never an empty text: an empty value is no value
    QStringList screenshotUrls;
    QStringList inputs;
    qint64 year = 0;
    qint64 size = 0;         // bytes of the installed cartridge
    qint64 downloadSize = 0; // bytes that downloadUrl serves
    bool zipped = false;     // the download is a zipped package rather than a bare cartridge

    // The accepted records of a catalog document in document order, or nothing when the document
    // is not a JSON object with a "games" array. Addresses are `base` followed by the relative
    // path as text (no URL resolution), so `base` must end in "/".
    static std::optional<QList<VLTGame>> parse(const QByteArray& document, const QString& base);

    // Byte count as a decimal megabyte text: "2.5 MB" below 10,000,000 bytes, "123 MB" from there up.
    static QString mb(qint64 bytes);

    // The known input tags as labels, joined by three spaces; unknown tags are left out.
    QString inputsText() const;
    QString downloadText() const { return mb(downloadSize); }
};
