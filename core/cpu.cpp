#include "core/cpu.h"

namespace V32 {

namespace {
// MOV, the most frequent instruction, takes its routine from the addressing mode. Testing for
// it here measured faster than both alternatives: folding the mode bits into every lookup
// (more work to build each index) and a second indirect call from the MOV routine.
[[gnu::always_inline]] inline void Dispatch(V32CPU& cpu, CPUInstruction instruction) {
    if (instruction.Opcode() == uint32_t(Opcode::MOV))
        MOVProcessorTable[instruction.AddressingMode()](cpu, instruction);
    else
        InstructionProcessorTable[instruction.Opcode()](cpu, instruction);
}

constexpr uint64_t Bit(Opcode opcode) {
    return uint64_t{1} << static_cast<unsigned>(opcode);
}
// The opcodes whose routines may move the instruction pointer: jumps, calls and returns, and
// the string instructions, which step it back to repeat. (A hardware error moves it too, but
// leaves the loop by an exception.)
constexpr uint64_t PointerMovers = Bit(Opcode::JMP) | Bit(Opcode::CALL) | Bit(Opcode::RET) | Bit(Opcode::JT) |
                                   Bit(Opcode::JF) | Bit(Opcode::MOVS) | Bit(Opcode::SETS) |
                                   Bit(Opcode::CMPS);
static_assert(NumberOfOpcodes <= 64, "one bit per opcode");
} // namespace

void V32CPU::Reset() {
    for (int r = 0; r < 14; ++r)
        Registers[r] = V32Word{};
    Registers[14] = Registers[15] = V32Word::FromInteger(Constants::StackTop);
    InstructionPointer = Constants::BiosResetEntry;
    Instruction = ImmediateValue = V32Word{};
    Halted = Waiting = 0;
}

void V32CPU::RunFrame(int32_t& cycleCounter) {
    // The fetch window changes only when a fetch leaves it, so within the loop it lives in
    // locals the compiler keeps in registers instead of reloading it around every routine call.
    CodeSize = 0;
    const V32Word* words = nullptr;
    // Offsets below fastEnd have their following word in the window too.
    uint32_t start = 0, fastEnd = 0;
    // The pointer too is kept in a register. It is stored before each routine runs, for the
    // routines that read it, and read back only after those that may move it: a store and a
    // load of the same word on every instruction's path would cost a forwarding delay each.
    uint32_t address = static_cast<uint32_t>(InstructionPointer);
    LastCycle = (Waiting | Halted) != 0 ? 0 : Constants::CyclesPerFrame;
    for (int32_t cycle = 1; cycle <= LastCycle; ++cycle) {
        // The timer's port reads the counter mid-frame, so it is stored before each instruction.
        cycleCounter = cycle;
        const uint32_t offset = address - start;
        CPUInstruction instruction;
        if (offset < fastEnd) [[likely]] {
            // The instruction and the word after it both lie in the window. The pointer moves
            // on by a branch on the immediate flag, not by adding the flag: the next fetch
            // would otherwise wait for this word's load.
            const V32Word word = words[offset];
            Instruction = word;
            instruction = CPUInstruction{word.AsBinary};
            if (instruction.HasImmediate()) {
                ImmediateValue = words[offset + 1];
                address += 2;
            } else {
                address += 1;
            }
            InstructionPointer = static_cast<int32_t>(address);
        } else {
            // At the window's edge each word goes through Fetch, so a failing fetch finds the
            // pointer and the registers as it expects.
            const V32Word word = Fetch();
            Instruction = word;
            instruction = CPUInstruction{word.AsBinary};
            if (instruction.HasImmediate()) ImmediateValue = Fetch();
            address = static_cast<uint32_t>(InstructionPointer);
            words = CodeWords;
            start = CodeStart;
            fastEnd = CodeSize > 0 ? CodeSize - 1 : 0;
        }
        Dispatch(*this, instruction);
        if ((PointerMovers >> instruction.Opcode()) & 1) address = static_cast<uint32_t>(InstructionPointer);
    }
}

V32Word V32CPU::FetchOutsideCodeWindow(int32_t address) {
    const V32WordStorage& storage = MemoryBus->StorageAt(address);
    const uint32_t slotStart = static_cast<uint32_t>(address) & 0xF0000000u;
    if (static_cast<uint32_t>(address) - slotStart < static_cast<uint32_t>(storage.Size())) {
        CodeWords = storage.Words();
        CodeStart = slotStart;
        CodeSize = static_cast<uint32_t>(storage.Size());
    }
    // Reads through the bus either way, so a fetch from nowhere raises its hardware error.
    return MemoryBus->Read(address);
}

void V32CPU::RaiseHardwareError(CPUErrorCodes code) {
    Registers[0] = V32Word::FromInteger(code);
    Registers[1] = V32Word::FromInteger(InstructionPointer);
    Registers[2] = Instruction;
    Registers[3] = ImmediateValue;
    Registers[14] = Registers[15] = V32Word::FromInteger(Constants::StackTop);
    InstructionPointer = Constants::BiosErrorEntry;
    throw CPUException();
}

} // namespace V32
