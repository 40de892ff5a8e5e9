// SHA-256 digests in the form the catalog publishes them: 64 lower-case hexadecimal digits.
// They are computed with OpenSSL, whose SHA-256 uses the processor's hashing instructions and
// runs several times faster than QCryptographicHash on large cartridges.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

QString Sha256Hex(QByteArrayView bytes);

// Of a whole file, read memory-mapped where the file system allows it; nothing when the file
// cannot be read.
std::optional<QString> FileSha256Hex(const QString& path);

// Of the cartridge inside a zipped package, not of the package itself. False with the zip
// reader's own user-facing text in `error` when the package cannot be read or holds no cartridge.
bool PackageSha256Hex(const QString& path, QString& digest, QString& error);
