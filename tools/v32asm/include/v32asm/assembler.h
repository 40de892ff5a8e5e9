// The V32 assembler: source text in, program words out. The syntax is described in the
// tool's README; every mistake raises AssemblyError naming the line it is on.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace v32asm {

// CPU addresses of the first program word, so that labels resolve to addresses the CPU jumps to.
constexpr uint32_t CartridgeBase = 0x20000000;
constexpr uint32_t BiosBase = 0x10000000;

class AssemblyError : public std::runtime_error {
  public:
    // The message reads "line N: reason".
    AssemblyError(int line, const std::string& reason);

    int line() const { return line_; }
    const std::string& reason() const { return reason_; }

  private:
    int line_;
    std::string reason_;
};

// An asset named by a `.texture` or `.sound` directive, with its line for error messages.
struct AssetReference {
    std::string path;
    int line = 0;
};

// Everything a source file says: the program and what the ROM around it should hold.
struct Program {
    std::vector<uint32_t> words;
    std::string title;
    uint32_t version = 0;
    uint32_t revision = 0;
    std::vector<AssetReference> textures;
    std::vector<AssetReference> sounds;
};

Program assembleProgram(std::string_view source, uint32_t base = CartridgeBase);

// Only the program words; ROM directives are checked but otherwise ignored.
std::vector<uint32_t> assemble(std::string_view source, uint32_t base = CartridgeBase);

} // namespace v32asm
