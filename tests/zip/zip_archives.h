// Zip packages made by real tools at test time (Info-ZIP's zip and Python's zipfile module), the
// byte surgery that damages them, and the reader's results in one value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "temporary_folder.h"

namespace zip_testing {

constexpr int Stored = 0;
constexpr int Deflated = 8;
constexpr int Bzip2 = 12;

struct Entry {
    std::string Name;
    std::string Content;
    int Method = Deflated;
};

// Builds the archive `name` in `folder` with Info-ZIP's zip, adding the entries one call at a time,
// so the directory keeps their order. Info-ZIP knows only the stored and deflated methods.
std::string ZipWithInfoZip(const testing_support::TemporaryFolder& folder, const std::string& name,
                           const std::vector<Entry>& entries);
// Builds it with Python's zipfile module, which can also add a comment of `commentLength` bytes.
std::string ZipWithPython(const testing_support::TemporaryFolder& folder, const std::string& name,
                          const std::vector<Entry>& entries, size_t commentLength = 0);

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

} // namespace zip_testing
