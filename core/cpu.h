// The V32 CPU: one instruction per cycle, fetched over the memory bus and dispatched through
// one table lookup. Hardware errors divert execution to the BIOS error entry and throw
// CPUException, which the console catches once per frame.
#pragma once

#include <array>
#include <exception>

#include "core/instruction_set.h"
#include "core/memory_bus.h"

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
};

class V32CPU;
using InstructionProcessor = void (*)(V32CPU& cpu, CPUInstruction instruction);
extern const std::array<InstructionProcessor, NumberOfOpcodes> InstructionProcessorTable;
extern const std::array<InstructionProcessor, 8> MOVProcessorTable;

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
    // Runs the frame's instructions until its cycles are used up or the CPU halts or waits,
    // storing the number of the cycle being run in cycleCounter. Program storage can be
    // replaced between frames (a cartridge or BIOS reload), so the fetch window starts empty.
    void RunFrame(int32_t& cycleCounter);
    // Called by the instructions that stop the CPU: no further cycle of this frame runs.
    void EndFrame() { LastCycle = 0; }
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
    // The last cycle the running frame may use. One comparison against it per cycle also
    // notices a halt or a wait, which set it to zero.
    int32_t LastCycle = 0;
};

} // namespace V32
