// Programs written as several assembly files: the files are joined in order and assembled as one
// text, and an assembly error names the file and the line within it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "v32asm/assembler.h"

namespace biosgen {

struct SourceFile {
    std::string name; // for error messages
    std::string text;
};

// "file:line: reason" for an assembly error, or a file that cannot be read.
class SourceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

std::vector<SourceFile> readSourceFiles(const std::vector<std::filesystem::path>& paths);

v32asm::Program assembleJoined(const std::vector<SourceFile>& files, uint32_t base);

} // namespace biosgen
