#include "zip_archives.h"

#include <cstdlib>
#include <stdexcept>

#include "largest_allocation.h"
#include "zip_reader.h"

namespace zip_testing {

namespace {

using testing_support::TemporaryFolder;
using testing_support::WriteFile;

// Each entry's content goes to a staging file; the archive tools read them from there.
const char* const PythonZipper = R"(import sys, zipfile
archive_path, comment_length = sys.argv[1], int(sys.argv[2])
with zipfile.ZipFile(archive_path, "w") as archive:
    for argument in sys.argv[3:]:
        method, source, name = argument.split(":", 2)
        with open(source, "rb") as content:
            archive.writestr(name, content.read(), compress_type=int(method))
    archive.comment = b"#" * comment_length
)";

void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// Runs one read and keeps its largest allocation.
template <typename Read> ReadResult Measured(Read read) {
    std::vector<uint8_t> bytes;
    std::string error;
    ResetLargestAllocation();
    const bool succeeded = read(bytes, error);
    const size_t largest = LargestAllocation();
    return {succeeded, std::string(bytes.begin(), bytes.end()), std::move(error), largest};
}

} // namespace

std::string ZipWithInfoZip(const TemporaryFolder& folder, const std::string& name,
                           const std::vector<Entry>& entries) {
    const std::filesystem::path staging = folder.Path() / (name + ".staging");
    const std::string archive = folder.File(name);
    for (const Entry& entry : entries) {
        const std::filesystem::path file = staging / entry.Name;
        std::filesystem::create_directories(file.parent_path());
        WriteFile(file.string(), entry.Content);
        const std::string level = entry.Method == Stored ? "-0" : "-6";
        Run("cd " + Quoted(staging.string()) + " && zip -q " + level + " " + Quoted(archive) + " " +
            Quoted(entry.Name));
    }
    return archive;
}

std::string ZipWithPython(const TemporaryFolder& folder, const std::string& name,
                          const std::vector<Entry>& entries, size_t commentLength) {
    const std::string script = folder.File("zipper.py");
    WriteFile(script, PythonZipper);
    const std::string archive = folder.File(name);
    std::string command =
        "python3 " + Quoted(script) + " " + Quoted(archive) + " " + std::to_string(commentLength);
    for (size_t index = 0; index < entries.size(); ++index) {
        const std::string source = folder.File(name + ".content" + std::to_string(index));
        WriteFile(source, entries[index].Content);
        command +=
            " " + Quoted(std::to_string(entries[index].Method) + ":" + source + ":" + entries[index].Name);
    }
    Run(command);
    return archive;
}

std::string CartridgeLike(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    uint32_t state = seed;
    for (size_t index = 0; index < size; ++index) {
        state = state * 1'664'525u + 1'013'904'223u;
        // Every fourth 64-byte run is noise; the rest repeats a short pattern, as code and art do.
        const bool noisy = (index / 64) % 4 == 0;
        bytes[index] = static_cast<char>(noisy ? state >> 24 : (index % 16) * 7);
    }
    return bytes;
}

uint32_t Get32(const std::string& bytes, size_t offset) {
    uint32_t value = 0;
    for (size_t index = 4; index-- > 0;)
        value = value << 8 | static_cast<uint8_t>(bytes[offset + index]);
    return value;
}

void Put32(std::string& bytes, size_t offset, uint32_t value) {
    for (size_t index = 0; index < 4; ++index)
        bytes[offset + index] = static_cast<char>(value >> 8 * index);
}

size_t FirstDirectoryEntry(const std::string& zip) {
    return Get32(zip, zip.size() - 22 + 16);
}

size_t FirstEntryData(const std::string& zip) {
    const auto length = [&](size_t offset) { return Get32(zip, offset) & 0xFFFF; };
    return 30 + length(26) + length(28);
}

ReadResult ReadRom(const std::string& path) {
    return Measured(
        [&](std::vector<uint8_t>& bytes, std::string& error) { return ReadRomFromZip(path, bytes, error); });
}

ReadResult ReadEntry(const std::string& path, const std::string& name) {
    return Measured([&](std::vector<uint8_t>& bytes, std::string& error) {
        return ReadZipEntry(path, name, bytes, error);
    });
}

} // namespace zip_testing
