// The v32asm tool as a user runs it: a source file with a texture and a sound beside it, the
// cartridge it writes loaded by the console, and errors as "file:line: message".
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/console.h"
#include "tests/tools/asset_writers.h"
#include "tests/tools/temp_folder.h"
#include "v32asm/rom.h"

namespace {

// Runs the built assembler as a child process through the shell, collecting its combined output
// and exit code, and checks what it leaves on disk. Each test writes a source and its PNG and WAV
// assets into a TempFolder and runs the tool on that source. The cartridge or BIOS the tool writes
// is read back as bytes and handed to a V32Console, whose loaders must accept it. Failing runs are
// checked for exit code 1, the exact message and the absence of any output file.
struct ToolRun {
    int exitCode;
    std::string output;
};

// Runs the tool with its standard error joined to its standard output.
ToolRun runTool(const std::string& arguments) {
    // Appending 2>&1 sends the tool's standard error into the same pipe, so error messages reach
    // output and can be compared whole.
    const std::string command = std::string(V32ASM_TOOL) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[256];
    // fread returns 0 at end of stream, which ends the loop; each chunk is appended by the count
    // actually read, not by the buffer size.
    while (const size_t read = fread(buffer, 1, sizeof(buffer), pipe))
        output.append(buffer, read);
    const int status = pclose(pipe);
    // pclose gives a wait status; WEXITSTATUS takes from it the exit code the tests compare with 0
    // and 1.
    return {WEXITSTATUS(status), output};
}

std::string readText(const std::filesystem::path& path) {
    // Binary mode keeps the ROM bytes exactly as written, with no newline translation.
    std::ifstream input(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

const Bytes OnePixelPng = writePng({1, 1, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 4}});
// The four data bytes are expected to come back as one sample with left 1 and right 2, as the
// first test checks.
const Bytes OneSampleWav = writeWav({.data = {1, 0, 2, 0}});

TEST(CommandLine, WritesACartridgeTheConsoleLoads) {
    const TempFolder folder;
    folder.write("sprite.png", OnePixelPng);
    folder.write("beep.wav", OneSampleWav);
    const auto source = folder.write("game.asm", ".title \"Tool test\"\n"
                                                 ".texture \"sprite.png\"\n"
                                                 ".sound \"beep.wav\"\n"
                                                 "start: JMP start\n");
    // With no -o, the cartridge is expected beside the source, named after it with the .v32
    // extension.
    const ToolRun run = runTool(source.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "");

    std::istringstream rom(readText(folder.path() / "game.v32"));
    V32::V32Console console;
    console.LoadCartridgeData(rom);
    EXPECT_EQ(console.GetCartridgeTitle(), "Tool test");
    EXPECT_EQ(console.CartridgeController.NumberOfTextures, 1);
    EXPECT_EQ(console.SPU.Sound(0).Samples, (std::vector<V32::SPUSample>{{1, 2}}));
    // The second program word is the operand of JMP start, the address of the first instruction,
    // which the disassembly test lists as 0x20000000.
    EXPECT_EQ(console.CartridgeController.Words()[1].AsBinary, 0x20000000u);
}

TEST(CommandLine, WritesABiosWhereAsked) {
    const TempFolder folder;
    folder.write("logo.png", OnePixelPng);
    folder.write("chime.wav", OneSampleWav);
    const auto source =
        folder.write("bios.asm", ".texture \"logo.png\"\n.sound \"chime.wav\"\nerror: JMP error\n");
    const auto output = folder.path() / "out" / "standard.bios";
    std::filesystem::create_directory(output.parent_path());
    const ToolRun run = runTool(source.string() + " --bios -o " + output.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::istringstream rom(readText(output));
    V32::V32Console console;
    console.LoadBiosData(rom);
    // Here the jump's operand is the address of the first BIOS word, 0x10000000, not a cartridge
    // address.
    EXPECT_EQ(console.BiosProgramROM.Words()[1].AsBinary, 0x10000000u);
}

TEST(CommandLine, ReportsErrorsWithFileAndLine) {
    const TempFolder folder;
    const auto source = folder.write("broken.asm", "HLT\nMOV R1, nowhere\n");
    const ToolRun run = runTool(source.string());
    EXPECT_EQ(run.exitCode, 1);
    // The unknown name is on the second source line, so the prefix carries :2.
    EXPECT_EQ(run.output, source.string() + ":2: unknown name 'nowhere'\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "broken.v32"));

    const auto bios = folder.write("bare.asm", "HLT\n");
    const ToolRun packing = runTool(bios.string() + " --bios");
    EXPECT_EQ(packing.exitCode, 1);
    // A packing rule belongs to no source line, so the message gives only the file.
    EXPECT_EQ(packing.output, bios.string() + ": a BIOS holds exactly 1 texture, not 0\n");

    const auto named = folder.write("named.v32", "HLT\n");
    const ToolRun replacing = runTool(named.string());
    EXPECT_EQ(replacing.exitCode, 1);
    // The default output for named.v32 would be the source itself, so the tool refuses and the
    // file keeps its text.
    EXPECT_EQ(replacing.output, "v32asm: the output would replace the source '" + named.string() + "'\n");
    EXPECT_EQ(readText(named), "HLT\n");

    // No arguments and a missing source both end with exit code 1; their messages are not checked.
    EXPECT_EQ(runTool("").exitCode, 1);
    EXPECT_EQ(runTool((folder.path() / "absent.asm").string()).exitCode, 1);
}

TEST(CommandLine, DisassemblesInsteadOfPacking) {
    const TempFolder folder;
    const auto source = folder.write("list.asm", "loop: IADD R1, 1\nJMP loop\n");
    const ToolRun run = runTool(source.string() + " --disassemble");
    EXPECT_EQ(run.exitCode, 0);
    // Each instruction takes two words, so the second starts at 0x20000002, and the label loop is
    // printed as its address.
    EXPECT_EQ(run.output, "0x20000000  IADD R1, 1\n0x20000002  JMP 0x20000000\n");
}

} // namespace
