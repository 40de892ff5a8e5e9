// Test packages (made by the tools in zip_packages.h), the byte surgery that damages them, and the
// reader's results in one value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/zip_packages.h"

namespace zip_testing {

// Bytes that compress about as well as a cartridge: runs of program words and pixels mixed with noise.
std::string CartridgeLike(size_t size, uint32_t seed);

uint32_t Get32(const std::string& bytes, size_t offset);
void Put32(std::string& bytes, size_t offset, uint32_t value);
// Where the first central directory entry starts, in an archive without a comment.
size_t FirstDirectoryEntry(const std::string& zip);
// Where the data of the first entry starts (the first local header is at the start of the file).
size_t FirstEntryData(const std::string& zip);

struct ReadResult {
    bool Succeeded;
    std::string Bytes;
    std::string Error;
    size_t LargestAllocation; // the largest single block allocated while reading
};
ReadResult ReadRom(const std::string& path);
ReadResult ReadEntry(const std::string& path, const std::string& name);
ReadResult ReadEntry(const std::string& path, const std::string& name, uint32_t sizeLimit);

} // namespace zip_testing
