// The V32 instruction set as data: opcode numbers, mnemonics and the operands each one reads.
// The CPU's dispatch table, the assembler and the disassembler are all built from this one
// table, so they cannot disagree about what an opcode is.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace V32 {

enum class Opcode : uint8_t {
    HLT,
    WAIT,
    JMP,
    CALL,
    RET,
    JT,
    JF,
    IEQ,
    INE,
    IGT,
    IGE,
    ILT,
    ILE,
    FEQ,
    FNE,
    FGT,
    FGE,
    FLT,
    FLE,
    MOV,
    LEA,
    PUSH,
    POP,
    IN,
    OUT,
    MOVS,
    SETS,
    CMPS,
    CIF,
    CFI,
    CIB,
    CFB,
    NOT,
    AND,
    OR,
    XOR,
    BNOT,
    SHL,
    IADD,
    ISUB,
    IMUL,
    IDIV,
    IMOD,
    ISGN,
    IMIN,
    IMAX,
    IABS,
    FADD,
    FSUB,
    FMUL,
    FDIV,
    FMOD,
    FSGN,
    FMIN,
    FMAX,
    FABS,
    FLR,
    CEIL,
    ROUND,
    SIN,
    ACOS,
    ATAN2,
    LOG,
    POW,
};
constexpr int NumberOfOpcodes = 64;

// Which fields of the instruction word an opcode reads (op2 = immediate when the flag is set,
// else register Y).
enum class OperandForm : uint8_t {
    None,             // HLT, WAIT, RET, MOVS, SETS
    Target,           // JMP, CALL: immediate address or register X
    RegisterAndValue, // X, op2
    Register,         // X only
    TwoRegisters,     // X, Y (ATAN2, POW never look at the immediate)
    Lea,              // X = Y + optional immediate
    Move,             // MOV: one of eight addressing modes
    PortIn,           // X = port
    PortOut,          // port = op2
};

struct OpcodeInfo {
    Opcode Code;
    std::string_view Mnemonic;
    OperandForm Form;
};

namespace Detail {
using enum Opcode;
using enum OperandForm;
constexpr std::array<OpcodeInfo, NumberOfOpcodes> OpcodeTable{{
    {HLT, "HLT", None},
    {WAIT, "WAIT", None},
    {JMP, "JMP", Target},
    {CALL, "CALL", Target},
    {RET, "RET", None},
    {JT, "JT", RegisterAndValue},
    {JF, "JF", RegisterAndValue},
    {IEQ, "IEQ", RegisterAndValue},
    {INE, "INE", RegisterAndValue},
    {IGT, "IGT", RegisterAndValue},
    {IGE, "IGE", RegisterAndValue},
    {ILT, "ILT", RegisterAndValue},
    {ILE, "ILE", RegisterAndValue},
    {FEQ, "FEQ", RegisterAndValue},
    {FNE, "FNE", RegisterAndValue},
    {FGT, "FGT", RegisterAndValue},
    {FGE, "FGE", RegisterAndValue},
    {FLT, "FLT", RegisterAndValue},
    {FLE, "FLE", RegisterAndValue},
    {MOV, "MOV", Move},
    {LEA, "LEA", Lea},
    {PUSH, "PUSH", Register},
    {POP, "POP", Register},
    {IN, "IN", PortIn},
    {OUT, "OUT", PortOut},
    {MOVS, "MOVS", None},
    {SETS, "SETS", None},
    {CMPS, "CMPS", Register},
    {CIF, "CIF", Register},
    {CFI, "CFI", Register},
    {CIB, "CIB", Register},
    {CFB, "CFB", Register},
    {NOT, "NOT", Register},
    {AND, "AND", RegisterAndValue},
    {OR, "OR", RegisterAndValue},
    {XOR, "XOR", RegisterAndValue},
    {BNOT, "BNOT", Register},
    {SHL, "SHL", RegisterAndValue},
    {IADD, "IADD", RegisterAndValue},
    {ISUB, "ISUB", RegisterAndValue},
    {IMUL, "IMUL", RegisterAndValue},
    {IDIV, "IDIV", RegisterAndValue},
    {IMOD, "IMOD", RegisterAndValue},
    {ISGN, "ISGN", Register},
    {IMIN, "IMIN", RegisterAndValue},
    {IMAX, "IMAX", RegisterAndValue},
    {IABS, "IABS", Register},
    {FADD, "FADD", RegisterAndValue},
    {FSUB, "FSUB", RegisterAndValue},
    {FMUL, "FMUL", RegisterAndValue},
    {FDIV, "FDIV", RegisterAndValue},
    {FMOD, "FMOD", RegisterAndValue},
    {FSGN, "FSGN", Register},
    {FMIN, "FMIN", RegisterAndValue},
    {FMAX, "FMAX", RegisterAndValue},
    {FABS, "FABS", Register},
    {FLR, "FLR", Register},
    {CEIL, "CEIL", Register},
    {ROUND, "ROUND", Register},
    {SIN, "SIN", Register},
    {ACOS, "ACOS", Register},
    {ATAN2, "ATAN2", TwoRegisters},
    {LOG, "LOG", Register},
    {POW, "POW", TwoRegisters},
}};

constexpr bool TableIsInOpcodeOrder() {
    for (int i = 0; i < NumberOfOpcodes; ++i)
        if (static_cast<int>(OpcodeTable[i].Code) != i) return false;
    return true;
}
static_assert(TableIsInOpcodeOrder(), "every opcode appears once, at its own index");
} // namespace Detail

inline constexpr const std::array<OpcodeInfo, NumberOfOpcodes>& OpcodeTable = Detail::OpcodeTable;

// MOV addressing modes (instruction bits 16-14).
enum class MoveMode : uint8_t {
    RegFromImm,    // X = imm
    RegFromReg,    // X = Y
    RegFromImmAdd, // X = [imm]
    RegFromRegAdd, // X = [Y]
    RegFromAddOff, // X = [Y + imm]
    ImmAddFromReg, // [imm] = Y
    RegAddFromReg, // [X] = Y
    AddOffFromReg, // [X + imm] = Y
};

// Field layout of an instruction word.
namespace InstructionFields {
constexpr int OpcodeShift = 26;
constexpr uint32_t ImmediateFlag = 1u << 25;
constexpr int RegisterXShift = 21;
constexpr int RegisterYShift = 17;
constexpr int AddressingModeShift = 14;
constexpr uint32_t PortMask = 0x3FFF;

constexpr uint32_t Encode(Opcode opcode, bool immediate, int x, int y, int mode, int port) {
    return (uint32_t(opcode) << OpcodeShift) | (immediate ? ImmediateFlag : 0u) |
           (uint32_t(x & 15) << RegisterXShift) | (uint32_t(y & 15) << RegisterYShift) |
           (uint32_t(mode & 7) << AddressingModeShift) | (uint32_t(port) & PortMask);
}
} // namespace InstructionFields

} // namespace V32
