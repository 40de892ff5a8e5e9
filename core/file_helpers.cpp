/*
 * Thin helpers for binary file access: an eight-byte signature compare and write, streams opened
 * with fixed binary modes, and string formatting for log lines and paths.
 */
#include "core/file_helpers.h"

#include <cstring>

namespace V32 {

// Compares exactly eight bytes and checks for no terminator, so both pointers need at least eight
// readable bytes.
bool CheckSignature(const char* buffer, const char* signature) {
    return std::memcmp(buffer, signature, 8) == 0;
}

void WriteSignature(std::ostream& output, const char* signature) {
    output.write(signature, 8);
}

std::ifstream OpenInputFile(const std::string& path) {
    return std::ifstream(path, std::ios::binary | std::ios::in | std::ios::ate);
}

std::ofstream OpenOutputFile(const std::string& path) {
    return std::ofstream(path, std::ios::binary | std::ios::out | std::ios::trunc);
}

std::fstream OpenInputOutputFile(const std::string& path) {
    return std::fstream(path, std::ios::binary | std::ios::in | std::ios::out | std::ios::ate);
}

std::string Quoted(const std::string& label, const std::string& text) {
    return label + "\"" + text + "\"";
}

std::string GetPathFileName(const std::string& path) {
    const size_t separator = path.rfind(PathSeparator);
    // A path with no separator gives an empty name, not the whole path: "a.bin" gives "", while
    // "roms/a.bin" gives "a.bin".
    if (separator == std::string::npos) return {};
    return path.substr(separator + 1);
}

} // namespace V32
