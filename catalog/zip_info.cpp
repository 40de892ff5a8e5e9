#include "catalog/zip_info.h"

#include "catalog/json_values.h"
#include "libretro/zip_reader.h"

namespace {

constexpr uint32_t MetadataSizeLimit = 262'144;
constexpr uint32_t PictureSizeLimit = 8'388'608;

// The entry's bytes, or nothing when it is missing, unreadable or over `sizeLimit`.
std::optional<QByteArray> ReadEntry(const QString& path, const QString& name, uint32_t sizeLimit) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadZipEntry(path.toStdString(), name.toStdString(), sizeLimit, bytes, error)) return std::nullopt;
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// Only names inside the package's artwork folder are read, and none with ".." anywhere, so the
// metadata cannot point the reader at other entries.
QImage Picture(const QString& path, JsonMember name) {
    const std::optional<QString> text = JsonString(name);
    if (!text) return {};
    const QString& entry = *text;
    if (!entry.startsWith("artwork/") || entry.contains("..")) return {};
    const std::optional<QByteArray> bytes = ReadEntry(path, entry, PictureSizeLimit);
    return bytes ? QImage::fromData(*bytes) : QImage();
}

} // namespace

std::optional<VLTZipInfo> VLTZipInfo::read(const QString& path) {
    if (!path.endsWith(".zip")) return std::nullopt;
    const std::optional<QByteArray> metadata = ReadEntry(path, "metadata.json", MetadataSizeLimit);
    if (!metadata) return std::nullopt;
    VLTZipInfo info;
    const bool read = ReadJsonObject(*metadata, [&](simdjson::ondemand::object& record) {
        info.title = JsonText(record["title"]);
        info.summary = JsonText(record["description"]);
        info.author = JsonText(record["author"]);
        info.version = JsonText(record["version"]);
        info.releaseDate = JsonText(record["release_date"]);
        info.license = JsonText(record["license"]);
        info.genre = JsonText(record["genre"]);
        if (QString kofi = JsonText(record["kofi"]); !kofi.isEmpty()) info.kofi = std::move(kofi);

        // Only the first screenshot counts; anything but a non-empty array gives none.
        simdjson::ondemand::array screenshots;
        if (record["screenshots"].get_array().get(screenshots) == simdjson::SUCCESS)
            for (auto first : screenshots) {
                info.image = Picture(path, first);
                break;
            }
        if (info.image.isNull()) info.image = Picture(path, record["cover"]);
        return true;
    });
    if (!read) return std::nullopt;
    return info;
}
