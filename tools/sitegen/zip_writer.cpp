/*
 * Builds the archive in one pass. Each entry's local header and data go straight into the archive,
 * while its central-directory record is collected separately. The directory is then appended,
 * followed by the end record that points at it. All numbers go out little-endian through put16 and
 * put32. A shared lambda writes the fields that the local header and the directory record have in
 * common, so the two always agree.
 */
#include "tools/sitegen/zip_writer.h"

#include <QtEndian>
#include <zlib.h>

namespace {

// 1 January 2026, 00:00, in the MS-DOS form zip headers use.
constexpr quint16 DosTime = 0;
// Years since 1980 go in bits 9 and up, the month in bits 5 to 8 and the day in bits 0 to 4.
constexpr quint16 DosDate = ((2026 - 1980) << 9) | (1 << 5) | 1;

void put16(QByteArray& out, quint16 value) {
    const quint16 little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), 2);
}

void put32(QByteArray& out, quint32 value) {
    const quint32 little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), 4);
}

QByteArray rawDeflate(const QByteArray& data) {
    z_stream stream{};
    // Negative window bits make zlib write raw deflate data without its own header and checksum,
    // which is the form zip entries carry.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound sizes the buffer so that a single Z_FINISH call can complete, and total_out
    // then trims it to what was written.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

} // namespace

QByteArray makeZip(const QList<ZipEntry>& entries) {
    QByteArray archive, directory;
    for (const ZipEntry& entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        const quint32 crc = quint32(
            crc32(0, reinterpret_cast<const Bytef*>(entry.data.constData()), uInt(entry.data.size())));
        QByteArray body = rawDeflate(entry.data);
        quint16 method = 8;
        // Already compressed data such as PNG can grow when deflated, so it is stored as it is,
        // with method 0.
        if (body.size() >= entry.data.size()) {
            body = entry.data;
            method = 0;
        }
        // Taken before the local header is appended, so the directory record points at the start
        // of that header.
        const quint32 offset = quint32(archive.size());
        auto common = [&](QByteArray& out) {
            put16(out, 20);     // version needed: 2.0
            put16(out, 0x0800); // names are UTF-8
            put16(out, method);
            put16(out, DosTime);
            put16(out, DosDate);
            put32(out, crc);
            put32(out, quint32(body.size()));
            put32(out, quint32(entry.data.size()));
            put16(out, quint16(name.size()));
            put16(out, 0); // extra field
        };
        put32(archive, 0x04034b50);
        common(archive);
        archive += name + body;

        put32(directory, 0x02014b50);
        put16(directory, 0x0314); // made by: Unix, 2.0
        common(directory);
        put16(directory, 0);              // comment
        put16(directory, 0);              // disk
        put16(directory, 0);              // internal attributes
        put32(directory, 0100644u << 16); // external: a regular file, rw-r--r--
        put32(directory, offset);
        directory += name;
    }
    const quint32 directoryOffset = quint32(archive.size());
    archive += directory;
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, quint16(entries.size()));
    put16(archive, quint16(entries.size()));
    put32(archive, quint32(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0);
    return archive;
}
