// Decodes with the CPU's own field accessors and the shared opcode table, so the text shows
// what the console would execute.
#include "v32asm/disassembler.h"

#include <algorithm>
#include <cstdio>

#include "core/cpu.h"
#include "core/io_ports.h"

namespace v32asm {

namespace {
using V32::MoveMode;
using V32::OperandForm;

// Small values read best in decimal; addresses and bit patterns in hexadecimal.
std::string value(uint32_t bits) {
    // Values are read as signed first. 0xFFFFFFFF prints as "-1", while 65536 prints as
    // "0x00010000".
    const auto number = static_cast<int32_t>(bits);
    if (number >= -65535 && number <= 65535) return std::to_string(number);
    char text[16];
    // 16 bytes holds "0x", eight hex digits and the terminator.
    std::snprintf(text, sizeof(text), "0x%08X", bits);
    return text;
}

std::string reg(uint32_t number) {
    return "R" + std::to_string(number);
}

std::string memory(uint32_t base) {
    return "[" + reg(base) + "]";
}

std::string memory(uint32_t base, uint32_t offset) {
    const auto number = static_cast<int32_t>(offset);
    // Small negative offsets print with a minus, so 0xFFFFFFFD gives "[R2-3]". Larger negative
    // offsets fall through to the hexadecimal form after "+".
    if (number < 0 && number >= -65535) return "[" + reg(base) + "-" + std::to_string(-number) + "]";
    return "[" + reg(base) + "+" + value(offset) + "]";
}

std::string port(uint32_t number) {
    // Looks the port number up among NamedPorts. A number with no name prints through value.
    const auto named =
        std::ranges::find(V32::NamedPorts, static_cast<int32_t>(number), &V32::NamedValue::Value);
    return named == V32::NamedPorts.end() ? value(number) : std::string(named->Name);
}

std::string move(V32::CPUInstruction instruction, uint32_t immediate) {
    const std::string x = reg(instruction.X()), y = reg(instruction.Y());
    // The addressing-mode field selects one of the eight MoveMode layouts. Any other mode value
    // gives no operand text.
    switch (static_cast<MoveMode>(instruction.AddressingMode())) {
    case MoveMode::RegFromImm: return x + ", " + value(immediate);
    case MoveMode::RegFromReg: return x + ", " + y;
    case MoveMode::RegFromImmAdd: return x + ", [" + value(immediate) + "]";
    case MoveMode::RegFromRegAdd: return x + ", " + memory(instruction.Y());
    case MoveMode::RegFromAddOff: return x + ", " + memory(instruction.Y(), immediate);
    case MoveMode::ImmAddFromReg: return "[" + value(immediate) + "], " + y;
    case MoveMode::RegAddFromReg: return memory(instruction.X()) + ", " + y;
    case MoveMode::AddOffFromReg: return memory(instruction.X(), immediate) + ", " + y;
    }
    return {};
}

std::string operands(V32::CPUInstruction instruction, uint32_t immediate) {
    const std::string x = reg(instruction.X()), y = reg(instruction.Y());
    // The second operand is the immediate when the flag is set, and register Y otherwise.
    const std::string op2 = instruction.HasImmediate() ? value(immediate) : y;
    switch (V32::OpcodeTable[instruction.Opcode()].Form) {
    case OperandForm::None: return {};
    // A jump target is either the immediate or register X.
    case OperandForm::Target: return instruction.HasImmediate() ? value(immediate) : x;
    case OperandForm::RegisterAndValue: return x + ", " + op2;
    case OperandForm::Register: return x;
    case OperandForm::TwoRegisters: return x + ", " + y;
    case OperandForm::Lea:
        return x + ", " +
               (instruction.HasImmediate() ? memory(instruction.Y(), immediate) : memory(instruction.Y()));
    case OperandForm::Move: return move(instruction, immediate);
    // The port comes from the instruction word's Port field, not from the immediate.
    case OperandForm::PortIn: return x + ", " + port(static_cast<uint32_t>(instruction.Port()));
    case OperandForm::PortOut: return port(static_cast<uint32_t>(instruction.Port())) + ", " + op2;
    }
    return {};
}
} // namespace

std::string disassemble(uint32_t instruction, uint32_t immediate) {
    const V32::CPUInstruction decoded{instruction};
    // The mnemonic comes from OpcodeTable, indexed by the decoded opcode field.
    std::string text(V32::OpcodeTable[decoded.Opcode()].Mnemonic);
    const std::string operandText = operands(decoded, immediate);
    // Forms without operands get no trailing space.
    return operandText.empty() ? text : text + " " + operandText;
}

std::string disassembleProgram(std::span<const uint32_t> words, uint32_t base) {
    std::string listing;
    for (size_t index = 0; index < words.size();) {
        const uint32_t instruction = words[index];
        // The flag only claims the next word if one exists. A flagged last word is shown with
        // immediate 0 and counts as a single word.
        const bool hasImmediate =
            (instruction & V32::InstructionFields::ImmediateFlag) && index + 1 < words.size();
        char address[16];
        // Addresses count words, not bytes. With base 0x1000, index 3 is shown as "0x00001003".
        std::snprintf(address, sizeof(address), "0x%08X  ", base + static_cast<uint32_t>(index));
        listing += address + disassemble(instruction, hasImmediate ? words[index + 1] : 0) + "\n";
        // Skips the immediate word that was just printed, so it is not decoded as an instruction.
        index += hasImmediate ? 2 : 1;
    }
    return listing;
}

} // namespace v32asm
