// Zip packages made by real tools at test time: Info-ZIP's zip and Python's zipfile module.
#pragma once

#include <string>
#include <vector>

#include "tests/support/temporary_folder.h"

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
// Builds it with Python's zipfile module, which keeps entry names exactly as given (".." included)
// and can also add a comment of `commentLength` bytes.
std::string ZipWithPython(const testing_support::TemporaryFolder& folder, const std::string& name,
                          const std::vector<Entry>& entries, size_t commentLength = 0);

} // namespace zip_testing
