/*
 * Builds zip archives for tests by writing each entry's content to a file in a temporary folder
 * and running an external tool over those files. ZipWithInfoZip runs the zip command once per
 * entry from a staging folder. ZipWithPython writes a small script and passes it every entry in a
 * single command. Both return the archive's path. A tool that exits with a non-zero status raises
 * runtime_error carrying the command text.
 */
#include "tests/support/zip_packages.h"

#include <cstdlib>
#include <stdexcept>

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

// std::system returns the shell's status, and anything other than 0 counts as failure, so a
// missing tool fails the test loudly instead of leaving no archive.
void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// Single quotes make the shell pass paths and names with spaces or other special characters as one
// argument.
std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

} // namespace

std::string ZipWithInfoZip(const TemporaryFolder& folder, const std::string& name,
                           const std::vector<Entry>& entries) {
    // Each archive gets its own staging folder, named after the archive, so two archives built in
    // the same folder do not share content files.
    const std::filesystem::path staging = folder.Path() / (name + ".staging");
    const std::string archive = folder.File(name);
    for (const Entry& entry : entries) {
        // Writing the content under the entry's own relative name, and running zip from inside the
        // staging folder, makes zip store exactly that name, such as "sub/a.txt".
        const std::filesystem::path file = staging / entry.Name;
        std::filesystem::create_directories(file.parent_path());
        WriteFile(file.string(), entry.Content);
        // Only Stored maps to level 0. Any other method, Bzip2 included, becomes deflate at level
        // 6.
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
    // The script reads the archive path and the comment length first, then one
    // "method:source:name" argument for each entry.
    std::string command =
        "python3 " + Quoted(script) + " " + Quoted(archive) + " " + std::to_string(commentLength);
    for (size_t index = 0; index < entries.size(); ++index) {
        // Content files are numbered by index rather than named after the entry, so names such as
        // "../x" or duplicate names cannot clash on disk.
        const std::string source = folder.File(name + ".content" + std::to_string(index));
        WriteFile(source, entries[index].Content);
        command +=
            " " + Quoted(std::to_string(entries[index].Method) + ":" + source + ":" + entries[index].Name);
    }
    Run(command);
    return archive;
}

} // namespace zip_testing
