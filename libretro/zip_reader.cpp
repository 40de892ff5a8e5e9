#include "libretro/zip_reader.h"

#include <algorithm>
#include <fstream>
#include <string_view>
#include <zlib.h>

namespace {

constexpr uint32_t EndRecordSignature = 0x06054B50;
constexpr uint32_t DirectoryEntrySignature = 0x02014B50;
constexpr uint32_t LocalHeaderSignature = 0x04034B50;
constexpr uint64_t EndRecordSize = 22;
// The end record plus the longest comment it can carry.
constexpr uint64_t SearchWindowSize = EndRecordSize + 65'535;
constexpr size_t DirectoryEntrySize = 46;
constexpr size_t LocalHeaderSize = 30;
constexpr uint16_t Stored = 0;
constexpr uint16_t Deflated = 8;
constexpr uint64_t InputBufferSize = 1'048'576;
// The first piece of output inflate writes into; it doubles from there as data arrives.
constexpr size_t FirstOutputSize = 1'048'576;
constexpr uint32_t NoSizeLimit = 0xFFFF'FFFF;

uint16_t Read16(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}
uint32_t Read32(const uint8_t* bytes) {
    return Read16(bytes) | static_cast<uint32_t>(Read16(bytes + 2)) << 16;
}

bool Fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

// Reads up to `size` bytes at `offset` and returns how many it read; bytes past the end of the
// archive stay as they were.
uint64_t ReadAt(std::istream& zip, uint64_t offset, uint8_t* target, uint64_t size) {
    zip.clear();
    if (!zip.seekg(static_cast<std::streamoff>(offset))) return 0;
    zip.read(reinterpret_cast<char*>(target), static_cast<std::streamsize>(size));
    return static_cast<uint64_t>(zip.gcount());
}

uint64_t ArchiveSize(std::istream& zip) {
    zip.clear();
    zip.seekg(0, std::ios::end);
    const std::streamoff end = zip.tellg();
    return end > 0 ? static_cast<uint64_t>(end) : 0;
}

uint64_t BytesAfter(uint64_t offset, uint64_t archiveSize) {
    return archiveSize > offset ? archiveSize - offset : 0;
}

struct DirectoryEntry {
    uint16_t Method;
    uint32_t CompressedSize;
    uint32_t UncompressedSize;
    uint32_t LocalHeaderOffset;
};

using NameTest = bool (*)(std::string_view name, std::string_view wanted);

bool IsCartridgeName(std::string_view name, std::string_view) {
    constexpr std::string_view Extension = ".v32";
    if (name.size() < Extension.size()) return false;
    return std::equal(
        Extension.begin(), Extension.end(), name.end() - Extension.size(), [](char want, char have) {
            return want == (have >= 'A' && have <= 'Z' ? static_cast<char>(have - 'A' + 'a') : have);
        });
}

bool IsExactName(std::string_view name, std::string_view wanted) {
    return name == wanted;
}

// Ends the inflate stream on every way out of the extraction.
class RawInflate {
  public:
    RawInflate() { Started = inflateInit2(&Stream, -MAX_WBITS) == Z_OK; }
    ~RawInflate() {
        if (Started) inflateEnd(&Stream);
    }
    RawInflate(const RawInflate&) = delete;
    RawInflate& operator=(const RawInflate&) = delete;

    z_stream Stream{};
    bool Started;
};

bool ReadStored(std::istream& zip, uint64_t dataOffset, uint64_t available, uint32_t size,
                std::vector<uint8_t>& bytes, std::string& error) {
    // Checked before allocating: a recorded size the file cannot hold must not cost its memory.
    if (size > available) return Fail(error, "incomplete zip file");
    bytes.resize(size);
    if (ReadAt(zip, dataOffset, bytes.data(), size) != size) return Fail(error, "incomplete zip file");
    return true;
}

// Gives inflate more room once it has filled what it had. The output doubles, so the copies stay
// linear in its final size, and never passes the recorded size, so a header that claims far more
// than the data holds costs at most about twice what really comes out.
void GrowOutput(z_stream& stream, std::vector<uint8_t>& bytes, uint32_t recordedSize) {
    const size_t grown = std::min<size_t>(recordedSize, std::max(FirstOutputSize, bytes.size() * 2));
    bytes.resize(grown);
    stream.next_out = bytes.data() + stream.total_out;
    stream.avail_out = static_cast<uInt>(grown - stream.total_out);
}

bool Inflate(std::istream& zip, uint64_t dataOffset, uint64_t compressedLeft, uint32_t recordedSize,
             std::vector<uint8_t>& bytes, std::string& error) {
    RawInflate inflater;
    if (!inflater.Started) return Fail(error, "cannot start the decompression");
    z_stream& stream = inflater.Stream;
    std::vector<uint8_t> input(std::min(compressedLeft, InputBufferSize));
    // zlib refuses a null output pointer even when it is given no room.
    uint8_t noRoom = 0;
    stream.next_out = &noRoom;

    zip.clear();
    zip.seekg(static_cast<std::streamoff>(dataOffset));
    for (;;) {
        if (stream.avail_in == 0 && compressedLeft > 0) {
            const uint64_t chunk = std::min<uint64_t>(compressedLeft, input.size());
            zip.read(reinterpret_cast<char*>(input.data()), static_cast<std::streamsize>(chunk));
            const auto got = static_cast<uint64_t>(zip.gcount());
            // A file that ends early has nothing more to give.
            compressedLeft = got == chunk ? compressedLeft - chunk : 0;
            stream.next_in = input.data();
            stream.avail_in = static_cast<uInt>(got);
        }
        if (stream.avail_out == 0 && bytes.size() < recordedSize) GrowOutput(stream, bytes, recordedSize);
        const int result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_STREAM_END) break;
        // A stall with no input left means the data ended; the size check below tells whether early.
        if (result == Z_BUF_ERROR && stream.avail_in == 0) break;
        // Anything else, a full output with input left included, is data that does not fit its entry.
        if (result != Z_OK) {
            bytes.resize(stream.total_out);
            return Fail(error, "damaged zip file");
        }
    }
    bytes.resize(stream.total_out);
    if (stream.total_out != recordedSize) return Fail(error, "incomplete zip file");
    return true;
}

bool Extract(std::istream& zip, uint64_t archiveSize, const DirectoryEntry& entry,
             std::vector<uint8_t>& bytes, std::string& error) {
    uint8_t header[LocalHeaderSize] = {};
    ReadAt(zip, entry.LocalHeaderOffset, header, LocalHeaderSize);
    if (Read32(header) != LocalHeaderSignature) return Fail(error, "damaged zip file");
    // The local header's own name and extra lengths, which may differ from the directory's.
    const uint64_t dataOffset =
        uint64_t{entry.LocalHeaderOffset} + LocalHeaderSize + Read16(header + 26) + Read16(header + 28);
    const uint64_t available = BytesAfter(dataOffset, archiveSize);

    bytes.clear();
    switch (entry.Method) {
    case Stored: return ReadStored(zip, dataOffset, available, entry.UncompressedSize, bytes, error);
    case Deflated:
        return Inflate(zip, dataOffset, std::min<uint64_t>(entry.CompressedSize, available),
                       entry.UncompressedSize, bytes, error);
    default: return Fail(error, "unsupported zip compression");
    }
}

// Reads the central directory the end record points at. Only bytes the archive holds are read: the
// zeros past its end would end the walk anyway, and a size claimed beyond it costs no memory.
std::vector<uint8_t> ReadDirectory(std::istream& zip, uint64_t archiveSize, const uint8_t* endRecord) {
    const uint32_t size = Read32(endRecord + 12);
    const uint32_t offset = Read32(endRecord + 16);
    std::vector<uint8_t> directory(std::min<uint64_t>(size, BytesAfter(offset, archiveSize)));
    ReadAt(zip, offset, directory.data(), directory.size());
    return directory;
}

bool ReadMatchingEntry(std::istream& zip, NameTest matches, std::string_view wanted, uint32_t sizeLimit,
                       std::vector<uint8_t>& bytes, std::string& error) {
    const uint64_t archiveSize = ArchiveSize(zip);
    std::vector<uint8_t> tail(std::min(archiveSize, SearchWindowSize));
    if (tail.size() < EndRecordSize) return Fail(error, "not a zip file");
    ReadAt(zip, archiveSize - tail.size(), tail.data(), tail.size());

    // Searched backwards from the last place a whole record fits: the record nearest the end wins.
    const uint8_t* endRecord = nullptr;
    for (size_t offset = tail.size() - EndRecordSize + 1; offset-- > 0;) {
        if (Read32(tail.data() + offset) == EndRecordSignature) {
            endRecord = tail.data() + offset;
            break;
        }
    }
    if (!endRecord) return Fail(error, "not a zip file");

    const uint16_t entryCount = Read16(endRecord + 10);
    const std::vector<uint8_t> directory = ReadDirectory(zip, archiveSize, endRecord);
    size_t position = 0;
    for (unsigned index = 0; index < entryCount; ++index) {
        if (position > directory.size() || directory.size() - position < DirectoryEntrySize) break;
        const uint8_t* header = directory.data() + position;
        const uint16_t nameLength = Read16(header + 28);
        if (directory.size() - position < DirectoryEntrySize + nameLength) break;
        if (Read32(header) != DirectoryEntrySignature) break;

        const std::string_view name(reinterpret_cast<const char*>(header + DirectoryEntrySize), nameLength);
        if (matches(name, wanted)) {
            const DirectoryEntry entry{Read16(header + 10), Read32(header + 20), Read32(header + 24),
                                       Read32(header + 42)};
            if (entry.UncompressedSize > sizeLimit) return Fail(error, "the zip entry is too large");
            return Extract(zip, archiveSize, entry, bytes, error);
        }
        position += DirectoryEntrySize + nameLength + Read16(header + 30) + Read16(header + 32);
    }
    if (wanted.empty()) return Fail(error, "the zip file does not contain a .v32 cartridge");
    return Fail(error, "the zip file does not contain " + std::string(wanted));
}

template <typename Read> bool WithOpenFile(const std::string& path, std::string& error, Read read) {
    std::ifstream zip(path, std::ios::binary | std::ios::ate);
    if (!zip) return Fail(error, "cannot open " + path);
    return read(zip);
}

} // namespace

bool ReadRomFromZip(std::istream& zip, std::vector<uint8_t>& bytes, std::string& error) {
    return ReadMatchingEntry(zip, IsCartridgeName, "", NoSizeLimit, bytes, error);
}

bool ReadZipEntry(std::istream& zip, const std::string& name, std::vector<uint8_t>& bytes,
                  std::string& error) {
    return ReadMatchingEntry(zip, IsExactName, name, NoSizeLimit, bytes, error);
}

bool ReadRomFromZip(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    return WithOpenFile(path, error, [&](std::istream& zip) { return ReadRomFromZip(zip, bytes, error); });
}

bool ReadZipEntry(const std::string& path, const std::string& name, std::vector<uint8_t>& bytes,
                  std::string& error) {
    return WithOpenFile(path, error,
                        [&](std::istream& zip) { return ReadZipEntry(zip, name, bytes, error); });
}

bool ReadZipEntry(const std::string& path, const std::string& name, uint32_t sizeLimit,
                  std::vector<uint8_t>& bytes, std::string& error) {
    return WithOpenFile(path, error, [&](std::istream& zip) {
        return ReadMatchingEntry(zip, IsExactName, name, sizeLimit, bytes, error);
    });
}
