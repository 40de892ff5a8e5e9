// Feeds arbitrary bytes to both zip reads as a whole archive held in memory: every input must read
// an entry or fail with a text, never crash, leak, read outside the input or allocate for sizes its
// data cannot deliver (libFuzzer stops at allocations past its memory limit).
#include <cstddef>
#include <cstdint>
#include <sstream>

#include "libretro/zip_reader.h"

namespace {

template <typename Read> void Check(const std::string& archive, Read read) {
    std::istringstream zip(archive);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!read(zip, bytes, error) && error.empty()) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string archive(reinterpret_cast<const char*>(data), size);
    Check(archive, [](std::istream& zip, std::vector<uint8_t>& bytes, std::string& error) {
        return ReadRomFromZip(zip, bytes, error);
    });
    Check(archive, [](std::istream& zip, std::vector<uint8_t>& bytes, std::string& error) {
        return ReadZipEntry(zip, "metadata.json", bytes, error);
    });
    return 0;
}
