// v32asm SOURCE [-o OUTPUT] [--bios] [--disassemble]
// Assembles a source file and packs it, with the textures and sounds it names, into a
// cartridge (or a BIOS) file. Errors go to the standard error stream as "file:line: message".
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>

#include "v32asm/assets.h"
#include "v32asm/disassembler.h"

namespace {

constexpr const char* Usage =
    "usage: v32asm SOURCE [-o OUTPUT] [--bios] [--disassemble]\n"
    "  -o OUTPUT      the ROM file to write (default: SOURCE with the extension .v32)\n"
    "  --bios         assemble at the BIOS address and write a BIOS file\n"
    "  --disassemble  print the assembled program instead of writing a file\n";

struct Options {
    std::filesystem::path source;
    std::filesystem::path output;
    bool bios = false;
    bool disassemble = false;
};

// Flags may come anywhere, and exactly one argument not starting with '-' is the source. A second
// source, an unknown dash argument or a final '-o' with nothing after it gives no options, and
// main then prints the usage.
std::optional<Options> parseArguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--bios")
            options.bios = true;
        else if (argument == "--disassemble")
            options.disassemble = true;
        else if (argument == "-o" && i + 1 < argc)
            options.output = argv[++i];
        else if (argument.starts_with("-") || !options.source.empty())
            return std::nullopt;
        else
            options.source = argument;
    }
    if (options.source.empty()) return std::nullopt;
    // For example, 'demos/pong.asm' becomes 'demos/pong.v32'.
    if (options.output.empty())
        options.output = std::filesystem::path(options.source).replace_extension(".v32");
    return options;
}

int run(const Options& options) {
    const std::string name = options.source.string();
    std::ifstream input(options.source, std::ios::binary);
    if (!input) {
        std::cerr << "v32asm: cannot read '" << name << "'\n";
        return 1;
    }
    // A source named *.v32 would otherwise be replaced by its own ROM.
    if (std::filesystem::weakly_canonical(options.output) ==
        std::filesystem::weakly_canonical(options.source)) {
        // weakly_canonical resolves both paths even when the output does not exist yet. Different
        // spellings of the same file, such as 'x.v32' and './x.v32', are therefore caught.
        std::cerr << "v32asm: the output would replace the source '" << name << "'\n";
        return 1;
    }
    const std::string source{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    // The same base goes to the disassembler, so listed addresses match the ones the labels
    // resolved to.
    const uint32_t base = options.bios ? v32asm::BiosBase : v32asm::CartridgeBase;
    try {
        const v32asm::Program program = v32asm::assembleProgram(source, base);
        // Returns before any asset is loaded, so a listing works even when the named textures and
        // sounds are missing.
        if (options.disassemble) {
            std::cout << v32asm::disassembleProgram(program.words, base);
            return 0;
        }
        // Asset paths in the directives are relative to the source file's folder, not to the
        // working directory.
        const v32asm::RomContents contents = v32asm::loadRomContents(program, options.source.parent_path());
        const std::vector<uint8_t> rom =
            options.bios ? v32asm::packBios(contents) : v32asm::packCartridge(contents);
        std::ofstream output(options.output, std::ios::binary | std::ios::trunc);
        output.write(reinterpret_cast<const char*>(rom.data()), static_cast<std::streamsize>(rom.size()));
        // A failed open or a failed write leaves the stream failed, so this one check covers both.
        if (!output.flush()) {
            std::cerr << "v32asm: cannot write '" << options.output.string() << "'\n";
            return 1;
        }
        return 0;
    } catch (const v32asm::AssemblyError& error) {
        // Uses reason() rather than what(), whose text already starts with 'line N:' and would
        // repeat the line.
        std::cerr << name << ":" << error.line() << ": " << error.reason() << "\n";
    } catch (const v32asm::RomError& error) {
        std::cerr << name << ": " << error.what() << "\n";
    }
    // Reached only after one of the two errors was caught.
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parseArguments(argc, argv);
    if (!options) {
        std::cerr << Usage;
        return 1;
    }
    return run(*options);
}
