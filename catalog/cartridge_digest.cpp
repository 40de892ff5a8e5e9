/*
 * Computes SHA-256 digests as hexadecimal text through OpenSSL's EVP interface. A small wrapper
 * owns one digest context that takes bytes in pieces, and Hex then finalises it. Sha256Hex hashes
 * a buffer in one piece. FileSha256Hex maps the file when it can, and otherwise reads it in 1 MiB
 * pieces. PackageSha256Hex first unpacks the cartridge with the zip reader, then hashes the
 * unpacked bytes in memory.
 */
#include "catalog/cartridge_digest.h"

#include <QFile>
#include <memory>
#include <openssl/evp.h>
#include <vector>

#include "libretro/zip_reader.h"

namespace {

// One running SHA-256 computation; bytes can be added in any number of pieces.
class Sha256 {
  public:
    // The context is freed with EVP_MD_CTX_free when the object goes.
    Sha256() : Context(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
        EVP_DigestInit_ex(Context.get(), EVP_sha256(), nullptr);
    }

    void Add(const void* bytes, size_t count) { EVP_DigestUpdate(Context.get(), bytes, count); }

    // Finalises the context, so each object yields one digest: 32 bytes, which toHex turns into 64
    // lower-case digits.
    QString Hex() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(Context.get(), digest, &length);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), length).toHex());
    }

  private:
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> Context;
};

// For files that cannot be mapped (some network and virtual file systems): read in pieces.
bool AddFileContents(QFile& file, Sha256& hash) {
    std::vector<char> piece(1 << 20);
    while (true) {
        const qint64 count = file.read(piece.data(), static_cast<qint64>(piece.size()));
        // A negative count is a read error; zero is the end of the file.
        if (count < 0) return false;
        if (count == 0) return true;
        hash.Add(piece.data(), static_cast<size_t>(count));
    }
}

} // namespace

QString Sha256Hex(QByteArrayView bytes) {
    Sha256 hash;
    hash.Add(bytes.data(), static_cast<size_t>(bytes.size()));
    return hash.Hex();
}

std::optional<QString> FileSha256Hex(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    Sha256 hash;
    // An empty file cannot be mapped, and has nothing to read either.
    const qint64 size = file.size();
    if (size > 0) {
        if (uchar* mapped = file.map(0, size)) {
            hash.Add(mapped, static_cast<size_t>(size));
            file.unmap(mapped);
        } else if (!AddFileContents(file, hash)) {
            return std::nullopt;
        }
    }
    return hash.Hex();
}

bool PackageSha256Hex(const QString& path, QString& digest, QString& error) {
    std::vector<uint8_t> cartridge;
    std::string readerError;
    // encodeName gives the path in the local file-name encoding that the zip reader's std::string
    // interface expects.
    if (!ReadRomFromZip(QFile::encodeName(path).toStdString(), cartridge, readerError)) {
        error = QString::fromStdString(readerError);
        return false;
    }
    digest = Sha256Hex(QByteArrayView(cartridge.data(), static_cast<qsizetype>(cartridge.size())));
    return true;
}
