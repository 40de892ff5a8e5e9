// Numbers, labels, constants, data directives and the ROM settings a source carries.
#include <gtest/gtest.h>

#include <bit>

#include "v32asm/assembler.h"

namespace {

using v32asm::assemble;
using Words = std::vector<uint32_t>;

constexpr uint32_t Float(float value) {
    return std::bit_cast<uint32_t>(value);
}

// Every case is MOV R1 with a value, so the first word stays 0x4E200000 and only the immediate
// word changes. A signed and an unsigned spelling can give the same bits: -1 and 4294967295 both
// become 0xFFFFFFFF. -0.0 sets only the float sign bit.
TEST(AssemblerValues, NumbersBecomeTheImmediateWord) {
    const struct {
        const char* text;
        uint32_t bits;
    } numbers[] = {
        {"0", 0},
        {"42", 42},
        {"-1", 0xFFFFFFFF},
        {"+7", 7},
        {"4294967295", 0xFFFFFFFF},
        {"-2147483648", 0x80000000},
        {"0x7FFFFFFF", 0x7FFFFFFF},
        {"0XaBcD", 0xABCD},
        {"-0x10", 0xFFFFFFF0},
        {"1.5", Float(1.5f)},
        {"-0.25", Float(-0.25f)},
        {"1e3", Float(1000.0f)},
        {"2.5E-3", Float(2.5e-3f)},
        {"0.1", Float(0.1f)},
        {"-0.0", 0x80000000},
        {"3.4028235e38", Float(3.4028235e38f)},
        {"0x1e3", 0x1E3}, // hexadecimal digits, not an exponent
    };
    for (const auto& number : numbers) {
        SCOPED_TRACE(number.text);
        EXPECT_EQ(assemble(std::string("MOV R1, ") + number.text), (Words{0x4E200000, number.bits}));
    }
}

// By default the code starts at 0x20000000. JMP takes words 0 and 1, so start and loop both mark
// word 2, IADD takes words 2 and 3, JT takes 4 and 5, and end is word 6. Assembling at BiosBase
// moves only the base.
TEST(AssemblerValues, LabelsResolveForwardAndBackToCpuAddresses) {
    const char* source = R"(
            JMP end         ; forward reference
        start:
        loop: IADD R1, 1    ; two labels for one address
            JT R1, loop
        end: HLT
    )";
    const Words cartridge = assemble(source);
    ASSERT_EQ(cartridge.size(), 7u);
    EXPECT_EQ(cartridge[1], 0x20000006u);
    EXPECT_EQ(cartridge[5], 0x20000002u);

    const Words bios = assemble(source, v32asm::BiosBase);
    EXPECT_EQ(bios[1], 0x10000006u);
    EXPECT_EQ(bios[5], 0x10000002u);
}

// Constants can be used before they are defined, negated, and defined from predefined names or
// from other constants. The OUT line encodes as 0x62000200 followed by 16, the value of
// GPU_ClearScreen. -SPEED negates a float constant, giving 1.5.
TEST(AssemblerValues, ConstantsWorkAnywhereANumberDoes) {
    const Words words = assemble(R"(
        MOV R1, WIDTH           ; used before its definition
        MOV R2, -WIDTH
        MOV R3, [R4+HALF]
        OUT GPU_PORT, CLEAR
        .define WIDTH 640
        .define HALF 320
        .define SPEED -1.5
        .define CLEAR GPU_ClearScreen
        .define GPU_PORT 0x200
        .define SPEED_AGAIN SPEED
        .float SPEED_AGAIN, -SPEED
        .integer WIDTH
    )");
    EXPECT_EQ(words, (Words{0x4E200000, 640, 0x4E400000, uint32_t(-640), 0x4E690000, 320, 0x62000200, 16,
                            Float(-1.5f), Float(1.5f), 640}));
}

// table sits at 0x20000000. The four integers and three floats fill words 0 to 6, so text starts
// at 0x20000007. Each character takes a whole word and each string ends with a 0 word, so the
// empty string gives a single 0.
TEST(AssemblerValues, DataDirectives) {
    const Words words = assemble(R"(
        table:  .integer 1, -2, 0x10, table
                .float 1, -3, 0.5               ; integers become floats
        text:   .string "A;b\"\n\t\\"           ; a semicolon inside a string is not a comment
                .string ""
                .integer text
    )");
    EXPECT_EQ(words, (Words{1, uint32_t(-2), 0x10, 0x20000000, Float(1.0f), Float(-3.0f), Float(0.5f), 'A',
                            ';', 'b', '"', '\n', '\t', '\\', 0, 0, 0x20000007}));
}

// CR LF line endings, blank lines and mixed case are accepted. Both labels mark word 0. WAIT,
// which is opcode 1, encodes as 1 << 26.
TEST(AssemblerValues, LayoutOfLinesCommentsAndCase) {
    const Words words = assemble("; only a comment\r\n"
                                 "\r\n"
                                 "first: second: hlt ; two labels and an instruction\r\n"
                                 "\t.INTEGER second\r\n"
                                 "   Wait");
    EXPECT_EQ(words, (Words{0, 0x20000000, 1u << 26}));
}

TEST(AssemblerValues, RomSettingsAreCollected) {
    const v32asm::Program program = v32asm::assembleProgram(R"(.title "Space \"Game\""
        .define MAJOR 2
        .version MAJOR
        .revision 7
        .texture "sprites.png"
        .sound "sounds/jump.wav"
        .texture "font.png"
        HLT
    )");
    EXPECT_EQ(program.words, Words{0});
    EXPECT_EQ(program.title, "Space \"Game\"");
    EXPECT_EQ(program.version, 2u);
    EXPECT_EQ(program.revision, 7u);
    ASSERT_EQ(program.textures.size(), 2u);
    EXPECT_EQ(program.textures[0].path, "sprites.png");
    EXPECT_EQ(program.textures[0].line, 5);
    EXPECT_EQ(program.textures[1].path, "font.png");
    EXPECT_EQ(program.textures[1].line, 7);
    ASSERT_EQ(program.sounds.size(), 1u);
    EXPECT_EQ(program.sounds[0].path, "sounds/jump.wav");
    EXPECT_EQ(program.sounds[0].line, 6);
}

} // namespace
