// Every mnemonic and every MOV form: the words the assembler writes, decoded with the CPU's own
// field accessors, and the disassembler's text for them. Opcode numbers are written out here
// rather than taken from the shared table, so a wrong table entry shows up.
#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <set>

#include "core/cpu.h"
#include "v32asm/assembler.h"
#include "v32asm/disassembler.h"

namespace {

using v32asm::assemble;

// One expected encoding. opcode, x, y, mode and port are the fields the CPU decodes from the first
// word. A present immediate means the assembler must emit a second word equal to it, and an absent
// one means exactly one word.
struct EncodingCase {
    const char* source;
    uint32_t opcode;
    uint32_t x, y, mode, port;
    std::optional<uint32_t> immediate;
    // The disassembler's text, when it differs from the source.
    const char* disassembly = nullptr;
};

// Bit pattern of a float, as the assembler stores float literals; for example 1.5f gives
// 0x3FC00000.
constexpr uint32_t Float(float value) {
    return std::bit_cast<uint32_t>(value);
}

// One case per opcode, with both the register form and the value form where an instruction takes
// either. Negative literals appear as their 32-bit two's complement, so -1 is 0xFFFFFFFF and -8 is
// 0xFFFFFFF8. Float immediates are listed back as hex bit patterns, and numeric ports as decimal.
const EncodingCase Instructions[] = {
    {"HLT", 0, 0, 0, 0, 0, {}},
    {"WAIT", 1, 0, 0, 0, 0, {}},
    {"JMP 0x20000010", 2, 0, 0, 0, 0, 0x20000010},
    {"JMP R3", 2, 3, 0, 0, 0, {}},
    {"CALL 0x10000020", 3, 0, 0, 0, 0, 0x10000020},
    {"CALL R4", 3, 4, 0, 0, 0, {}},
    {"RET", 4, 0, 0, 0, 0, {}},
    {"JT R1, R2", 5, 1, 2, 0, 0, {}},
    {"JT R1, 0x20000000", 5, 1, 0, 0, 0, 0x20000000},
    {"JF R3, 0x20000004", 6, 3, 0, 0, 0, 0x20000004},
    {"JF R3, R9", 6, 3, 9, 0, 0, {}},
    {"IEQ R1, 7", 7, 1, 0, 0, 0, 7},
    {"INE R2, R3", 8, 2, 3, 0, 0, {}},
    {"IGT R4, -1", 9, 4, 0, 0, 0, 0xFFFFFFFF},
    {"IGE R5, R6", 10, 5, 6, 0, 0, {}},
    {"ILT R7, 100", 11, 7, 0, 0, 0, 100},
    {"ILE R8, R9", 12, 8, 9, 0, 0, {}},
    {"FEQ R1, 1.5", 13, 1, 0, 0, 0, Float(1.5f), "FEQ R1, 0x3FC00000"},
    {"FNE R10, R11", 14, 10, 11, 0, 0, {}},
    {"FGT R12, R13", 15, 12, 13, 0, 0, {}},
    {"FGE R14, R15", 16, 14, 15, 0, 0, {}},
    {"FLT R0, 0", 17, 0, 0, 0, 0, 0},
    {"FLE R1, R0", 18, 1, 0, 0, 0, {}},
    {"MOV R1, R2", 19, 1, 2, 1, 0, {}},
    {"LEA R1, [R2+3]", 20, 1, 2, 0, 0, 3},
    {"LEA R4, [R5-8]", 20, 4, 5, 0, 0, 0xFFFFFFF8},
    {"LEA R6, [R7]", 20, 6, 7, 0, 0, {}},
    {"PUSH R1", 21, 1, 0, 0, 0, {}},
    {"POP R2", 22, 2, 0, 0, 0, {}},
    {"IN R1, GPU_ClearColor", 23, 1, 0, 0, 0x202, {}},
    {"IN R2, 0x123", 23, 2, 0, 0, 0x123, {}, "IN R2, 291"},
    {"OUT GPU_Command, GPU_ClearScreen", 24, 0, 0, 0, 0x200, 16, "OUT GPU_Command, 16"},
    {"OUT 0x3FFF, R5", 24, 0, 5, 0, 0x3FFF, {}, "OUT 16383, R5"},
    {"MOVS", 25, 0, 0, 0, 0, {}},
    {"SETS", 26, 0, 0, 0, 0, {}},
    {"CMPS R3", 27, 3, 0, 0, 0, {}},
    {"CIF R1", 28, 1, 0, 0, 0, {}},
    {"CFI R2", 29, 2, 0, 0, 0, {}},
    {"CIB R3", 30, 3, 0, 0, 0, {}},
    {"CFB R4", 31, 4, 0, 0, 0, {}},
    {"NOT R5", 32, 5, 0, 0, 0, {}},
    {"AND R1, 255", 33, 1, 0, 0, 0, 255},
    {"OR R1, R2", 34, 1, 2, 0, 0, {}},
    {"XOR R3, 0xFF00FF00", 35, 3, 0, 0, 0, 0xFF00FF00},
    {"BNOT R6", 36, 6, 0, 0, 0, {}},
    {"SHL R1, -1", 37, 1, 0, 0, 0, 0xFFFFFFFF},
    {"IADD R1, 1", 38, 1, 0, 0, 0, 1},
    {"ISUB R2, R3", 39, 2, 3, 0, 0, {}},
    {"IMUL R4, 3", 40, 4, 0, 0, 0, 3},
    {"IDIV R5, R6", 41, 5, 6, 0, 0, {}},
    {"IMOD R7, 10", 42, 7, 0, 0, 0, 10},
    {"ISGN R8", 43, 8, 0, 0, 0, {}},
    {"IMIN R9, R10", 44, 9, 10, 0, 0, {}},
    {"IMAX R11, -5", 45, 11, 0, 0, 0, 0xFFFFFFFB},
    {"IABS R12", 46, 12, 0, 0, 0, {}},
    {"FADD R1, 2.0", 47, 1, 0, 0, 0, Float(2.0f), "FADD R1, 0x40000000"},
    {"FSUB R2, R3", 48, 2, 3, 0, 0, {}},
    {"FMUL R4, -0.5", 49, 4, 0, 0, 0, Float(-0.5f), "FMUL R4, 0xBF000000"},
    {"FDIV R5, R6", 50, 5, 6, 0, 0, {}},
    {"FMOD R7, R8", 51, 7, 8, 0, 0, {}},
    {"FSGN R9", 52, 9, 0, 0, 0, {}},
    {"FMIN R10, R11", 53, 10, 11, 0, 0, {}},
    {"FMAX R12, R13", 54, 12, 13, 0, 0, {}},
    {"FABS R14", 55, 14, 0, 0, 0, {}},
    {"FLR R15", 56, 15, 0, 0, 0, {}},
    {"CEIL R0", 57, 0, 0, 0, 0, {}},
    {"ROUND R1", 58, 1, 0, 0, 0, {}},
    {"SIN R2", 59, 2, 0, 0, 0, {}},
    {"ACOS R3", 60, 3, 0, 0, 0, {}},
    {"ATAN2 R4, R5", 61, 4, 5, 0, 0, {}},
    {"LOG R6", 62, 6, 0, 0, 0, {}},
    {"POW R7, R8", 63, 7, 8, 0, 0, {}},
};

// Each of the eight MOV addressing modes, 0 to 7. In the store modes 5 to 7, x holds the address
// register and y the source register. Negative offsets, such as -4 giving 0xFFFFFFFC, are stored
// in two's complement.
const EncodingCase MoveForms[] = {
    {"MOV R1, 5", 19, 1, 0, 0, 0, 5},
    {"MOV R1, R2", 19, 1, 2, 1, 0, {}},
    {"MOV R1, [0x100]", 19, 1, 0, 2, 0, 0x100, "MOV R1, [256]"},
    {"MOV R1, [R2]", 19, 1, 2, 3, 0, {}},
    {"MOV R1, [R2+4]", 19, 1, 2, 4, 0, 4},
    {"MOV [0x100], R2", 19, 0, 2, 5, 0, 0x100, "MOV [256], R2"},
    {"MOV [R1], R2", 19, 1, 2, 6, 0, {}},
    {"MOV [R1-4], R2", 19, 1, 2, 7, 0, 0xFFFFFFFC},
    {"MOV [R3+0x20000000], R4", 19, 3, 4, 7, 0, 0x20000000},
};

// Aliases, any case, and spacing all give the canonical instruction.
const EncodingCase Spellings[] = {
    {"MOV CR, SR", 19, 11, 12, 1, 0, {}, "MOV R11, R12"},
    {"mov dr, bp", 19, 13, 14, 1, 0, {}, "MOV R13, R14"},
    {"Push Sp", 21, 15, 0, 0, 0, {}, "PUSH R15"},
    {"mov   r1 ,[ r2 + 4 ]", 19, 1, 2, 4, 0, 4, "MOV R1, [R2+4]"},
    {"MOV\tR1,\t[R2 - -4]", 19, 1, 2, 4, 0, 4, "MOV R1, [R2+4]"},
    {"IN R2, INPUT_ButtonStart", 23, 2, 0, 0, 0x406, {}},
    {"OUT SPU_Command, SPU_PlaySelectedChannel", 24, 0, 0, 0, 0x300, 48, "OUT SPU_Command, 48"},
    {"MOV R1, GPU_BlendingAdd", 19, 1, 0, 0, 0, 33, "MOV R1, 33"},
};

// Checks one case three ways: the decoded fields of the first word, the immediate word, and a
// round trip through the disassembler.
void expectEncoding(const EncodingCase& expected) {
    SCOPED_TRACE(expected.source);
    const std::vector<uint32_t> words = assemble(expected.source);
    // This is an ASSERT so that a wrong word count stops the case before words[1] is read.
    ASSERT_EQ(words.size(), expected.immediate ? 2u : 1u);
    const V32::CPUInstruction instruction{words[0]};
    EXPECT_EQ(instruction.Opcode(), expected.opcode);
    EXPECT_EQ(instruction.HasImmediate(), expected.immediate.has_value());
    EXPECT_EQ(instruction.X(), expected.x);
    EXPECT_EQ(instruction.Y(), expected.y);
    EXPECT_EQ(instruction.AddressingMode(), expected.mode);
    EXPECT_EQ(uint32_t(instruction.Port()), expected.port);
    if (expected.immediate) {
        EXPECT_EQ(words[1], *expected.immediate);
    }

    // When there is no immediate the disassembler still needs a second argument, and 0 is passed
    // in its place.
    const std::string text = v32asm::disassemble(words[0], expected.immediate.value_or(0));
    EXPECT_EQ(text, expected.disassembly ? expected.disassembly : expected.source);
    // The disassembler writes the assembler's syntax: its text assembles to the same words.
    EXPECT_EQ(assemble(text), words);
}

// Duplicate opcodes collapse in the set, so reaching 64 needs 64 distinct opcodes across the
// table.
TEST(AssemblerEncoding, EveryMnemonic) {
    std::set<uint32_t> opcodes;
    for (const EncodingCase& instruction : Instructions) {
        expectEncoding(instruction);
        opcodes.insert(instruction.opcode);
    }
    EXPECT_EQ(opcodes.size(), 64u) << "the table covers every opcode";
}

// Likewise, the set reaches 8 only when every addressing mode appears once or more.
TEST(AssemblerEncoding, EveryMoveForm) {
    std::set<uint32_t> modes;
    for (const EncodingCase& move : MoveForms) {
        expectEncoding(move);
        modes.insert(move.mode);
    }
    EXPECT_EQ(modes.size(), 8u);
}

TEST(AssemblerEncoding, AliasesCaseAndNamedPorts) {
    for (const EncodingCase& spelling : Spellings)
        expectEncoding(spelling);
}

// Each of the six instructions takes two words, so data lands at word 12. At the cartridge base
// that is 0x20000000 + 12 = 0x2000000C. The immediates sit at the odd indices 1 to 11.
TEST(AssemblerEncoding, MoveFormsTakeLabelsAndConstants) {
    const auto words = assemble(R"(
        .define OFFSET 6
        .define BUFFER 0x300
        MOV R1, data
        MOV R1, [data]
        MOV R1, [R2+OFFSET]
        MOV [BUFFER], R3
        MOV [R4-OFFSET], R5
        LEA R6, [R7+OFFSET]
        data: .integer 0
    )");
    ASSERT_EQ(words.size(), 13u);
    EXPECT_EQ(words[1], 0x2000000Cu);
    EXPECT_EQ(words[3], 0x2000000Cu);
    EXPECT_EQ(words[5], 6u);
    EXPECT_EQ(words[7], 0x300u);
    // -OFFSET with OFFSET 6 is stored as the two's complement of 6.
    EXPECT_EQ(words[9], uint32_t(-6));
    EXPECT_EQ(words[11], 6u);
}

// At BiosBase, MOV R1, 70000 fills 0x10000000 and 0x10000001, which puts JMP at 0x10000002. The
// listing shows 70000 as 0x00011170, the port 0x7FF as 2047, and the offset -70000 as +0xFFFEEE90,
// its unsigned 32-bit value.
TEST(Disassembler, ListsAProgramWithAddresses) {
    const auto words = assemble("MOV R1, 70000\nJMP R1\nIN R0, 0x7FF\nMOV R2, [R3-70000]", v32asm::BiosBase);
    EXPECT_EQ(v32asm::disassembleProgram(words, v32asm::BiosBase), "0x10000000  MOV R1, 0x00011170\n"
                                                                   "0x10000002  JMP R1\n"
                                                                   "0x10000003  IN R0, 2047\n"
                                                                   "0x10000004  MOV R2, [R3+0xFFFEEE90]\n");
}

} // namespace
