/*
 * Joins source files into one text, noting the joined line where each file begins, and assembles
 * that text in one call. When the assembler reports an error on a joined line, those starting
 * lines turn it back into the file's name and its own line number.
 */
#include "tools/biosgen/joined_source.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace biosgen {

namespace {

// Where each joined file starts, so that a line of the joined text can be named in its file.
struct Part {
    std::string name;
    int firstLine; // of the joined text, counting from 1
};

int lineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

std::string whereIs(const std::vector<Part>& parts, int line) {
    const Part* part = &parts.front();
    for (const Part& candidate : parts)
        if (candidate.firstLine <= line) part = &candidate;
    return part->name + ":" + std::to_string(line - part->firstLine + 1);
}

} // namespace

std::vector<SourceFile> readSourceFiles(const std::vector<std::filesystem::path>& paths) {
    std::vector<SourceFile> files;
    for (const std::filesystem::path& path : paths) {
        std::ifstream input(path, std::ios::binary);
        if (!input) throw SourceError("cannot read '" + path.string() + "'");
        files.push_back({path.filename().string(),
                         {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()}});
    }
    return files;
}

v32asm::Program assembleJoined(const std::vector<SourceFile>& files, uint32_t base) {
    std::string joined;
    std::vector<Part> parts;
    for (const SourceFile& file : files) {
        parts.push_back({file.name, lineCount(joined) + 1});
        joined += file.text;
        // Terminating every file with a newline makes the next file start on a fresh line, so
        // lineCount gives its first line exactly.
        if (!joined.ends_with('\n')) joined += '\n';
    }
    try {
        return v32asm::assembleProgram(joined, base);
    } catch (const v32asm::AssemblyError& error) {
        // With no files, the assembler's own message is passed on unchanged.
        throw SourceError(parts.empty() ? error.what()
                                        : whereIs(parts, error.line()) + ": " + error.reason());
    }
}

} // namespace biosgen
