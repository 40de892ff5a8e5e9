// The V32 CPU: one instruction per cycle, fetched over the memory bus and dispatched through
// one table lookup. Hardware errors divert execution to the BIOS error entry and throw
// CPUException, which the console catches once per frame.
#pragma once

#include <array>
#include <exception>

#include "instruction_set.h"
#include "memory_bus.h"

namespace V32 {

class V32ControlBus;

enum CPUErrorCodes : int32_t {
    InvalidMemoryRead = 0,
    InvalidMemoryWrite,
    InvalidPortRead,
    InvalidPortWrite,
    StackOverflow,
    StackUnderflow,
    DivisionByZero,
    ArcCosineOutOfRange,
    ArcTangentNotDefined,
    LogarithmOutOfRange,
    PowerHasNoRealSolution,
};

class CPUException : public std::exception {
  public:
    const char* what() const noexcept override { return "V32 CPU hardware error"; }
};

// An instruction word with its fields decoded on each use.
struct CPUInstruction {
    uint32_t Word;

    constexpr uint32_t Opcode() const { return Word >> InstructionFields::OpcodeShift; }
    constexpr bool HasImmediate() const { return (Word & InstructionFields::ImmediateFlag) != 0; }
    constexpr uint32_t X() const { return (Word >> InstructionFields::RegisterXShift) & 15; }
    constexpr uint32_t Y() const { return (Word >> InstructionFields::RegisterYShift) & 15; }
    constexpr uint32_t AddressingMode() const { return (Word >> InstructionFields::AddressingModeShift) & 7; }
    constexpr int32_t Port() const { return static_cast<int32_t>(Word & InstructionFields::PortMask); }
    // Opcode times 8 plus the addressing mode.
    constexpr uint32_t DispatchIndex() const { return (Opcode() << 3) | AddressingMode(); }
};

class V32CPU;
using InstructionProcessor = void (*)(V32CPU& cpu, CPUInstruction instruction);
extern const std::array<InstructionProcessor, NumberOfOpcodes> InstructionProcessorTable;
extern const std::array<InstructionProcessor, 8> MOVProcessorTable;
// Both tables folded into one, indexed by opcode and addressing-mode bits together, so that
// every instruction, MOV included, dispatches with one lookup and no branch.
extern const std::array<InstructionProcessor, NumberOfOpcodes * 8> DispatchTable;

class V32CPU {
  public:
    // R11, R12, R13: count, source and destination of the string instructions;
    // R14: base pointer; R15: stack pointer.
    V32Word Registers[16] = {};
    int32_t InstructionPointer = 0;
    V32Word Instruction;
    V32Word ImmediateValue;
    int32_t Halted = 0;
    int32_t Waiting = 0;

    V32MemoryBus* MemoryBus = nullptr;
    V32ControlBus* ControlBus = nullptr;
    // The RAM's words, which never move once the console is built. Most memory instructions
    // touch RAM, and reaching it through the bus's slot table costs a chain of dependent loads.
    V32Word* RAMWords = nullptr;

    void Reset();
    void ChangeFrame() { Waiting = 0; }
    // Program storage can be replaced between frames (a cartridge or BIOS reload), so the
    // console forgets the fetch window before each frame's instructions run.
    void ForgetCodeWindow() { CodeSize = 0; }
    void RunNextCycle();
    // Memory accesses of the instructions: RAM directly, anything else (and every hardware
    // error) through the bus. Bits 30-31 are ignored as the bus ignores them.
    V32Word ReadMemory(int32_t address) {
        const uint32_t local = static_cast<uint32_t>(address) & 0x3FFFFFFFu;
        if (local < static_cast<uint32_t>(Constants::RAMSize)) [[likely]]
            return RAMWords[local];
        return MemoryBus->Read(address);
    }
    void WriteMemory(int32_t address, V32Word value) {
        const uint32_t local = static_cast<uint32_t>(address) & 0x3FFFFFFFu;
        if (local < static_cast<uint32_t>(Constants::RAMSize)) [[likely]]
            RAMWords[local] = value;
        else
            MemoryBus->WriteAddress(address, value);
    }
    [[noreturn]] void RaiseHardwareError(CPUErrorCodes code);

    V32Word& X(CPUInstruction i) { return Registers[i.X()]; }
    V32Word& Y(CPUInstruction i) { return Registers[i.Y()]; }
    // The second operand: the immediate value when the instruction carries one, else Y.
    V32Word Op2(CPUInstruction i) const { return i.HasImmediate() ? ImmediateValue : Registers[i.Y()]; }

  private:
    // Reads the word at the instruction pointer, which moves on before the read so that a
    // failing fetch leaves it already advanced. Code runs in long stretches from one slot, so
    // the storage of the last slot fetched from is kept at hand: one bounds check and one load.
    V32Word Fetch() {
        const int32_t address = InstructionPointer;
        InstructionPointer = static_cast<int32_t>(static_cast<uint32_t>(address) + 1);
        const uint32_t offset = static_cast<uint32_t>(address) - CodeStart;
        if (offset < CodeSize) [[likely]]
            return CodeWords[offset];
        return FetchOutsideCodeWindow(address);
    }
    [[gnu::cold, gnu::noinline]] V32Word FetchOutsideCodeWindow(int32_t address);

    const V32Word* CodeWords = nullptr;
    uint32_t CodeStart = 0;
    uint32_t CodeSize = 0;
};

inline void V32CPU::RunNextCycle() {
    // When the instruction and the word after it both lie in the fetch window, the pointer is
    // read and written once: each trip through memory costs a store-to-load forwarding delay
    // on the path every instruction waits for. At the window's edge each word goes through
    // Fetch, so a failing fetch still finds the pointer and the registers as it expects.
    const uint32_t address = static_cast<uint32_t>(InstructionPointer);
    const uint32_t offset = address - CodeStart;
    if (uint64_t{offset} + 1 < CodeSize) [[likely]] {
        // The pointer is stored before the word is read and again only on a branch: computing
        // it from the word would make the next instruction's fetch wait for this one's load.
        InstructionPointer = static_cast<int32_t>(address + 1);
        const V32Word word = CodeWords[offset];
        Instruction = word;
        const CPUInstruction instruction{word.AsBinary};
        if (instruction.HasImmediate()) {
            ImmediateValue = CodeWords[offset + 1];
            InstructionPointer = static_cast<int32_t>(address + 2);
        }
        DispatchTable[instruction.DispatchIndex()](*this, instruction);
        return;
    }
    const V32Word word = Fetch();
    Instruction = word;
    const CPUInstruction instruction{word.AsBinary};
    if (instruction.HasImmediate()) ImmediateValue = Fetch();
    DispatchTable[instruction.DispatchIndex()](*this, instruction);
}

} // namespace V32
