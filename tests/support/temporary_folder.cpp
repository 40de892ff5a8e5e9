/*
 * Creates a uniquely named folder under the system temporary directory for one test and deletes
 * it, with everything in it, when the object is destroyed. ReadFile and WriteFile read or replace
 * a whole file in binary mode and do not depend on the folder.
 */
#include "tests/support/temporary_folder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veltrano-test-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable buffer, and
    // afterwards it holds the created folder's name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    Folder = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // The error_code overload of remove_all reports failure through its argument rather than
    // throwing, so the destructor cannot throw.
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
}

// Copies the whole stream buffer into a string, so bytes such as zeros or CR LF pairs come back
// unchanged.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // trunc replaces any earlier content instead of appending to it.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

} // namespace testing_support
