#include "cpu.h"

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
    LastCycle = (Waiting | Halted) != 0 ? 0 : Constants::CyclesPerFrame;
    for (int32_t cycle = 1; cycle <= LastCycle; ++cycle) {
        // The timer's port reads the counter mid-frame, so it is stored before each instruction.
        cycleCounter = cycle;
        // When the instruction and the word after it both lie in the fetch window, the pointer
        // is read and written once: each trip through memory costs a store-to-load forwarding
        // delay on the path every instruction waits for. At the window's edge each word goes
        // through Fetch, so a failing fetch still finds the pointer and the registers as it
        // expects.
        const uint32_t address = static_cast<uint32_t>(InstructionPointer);
        const uint32_t offset = address - start;
        if (offset < fastEnd) [[likely]] {
            // The pointer is stored before the word is read and again only on a branch:
            // computing it from the word would make the next fetch wait for this one's load.
            InstructionPointer = static_cast<int32_t>(address + 1);
            const V32Word word = words[offset];
            Instruction = word;
            const CPUInstruction instruction{word.AsBinary};
            if (instruction.HasImmediate()) {
                ImmediateValue = words[offset + 1];
                InstructionPointer = static_cast<int32_t>(address + 2);
            }
            Dispatch(*this, instruction);
            continue;
        }
        const V32Word word = Fetch();
        Instruction = word;
        const CPUInstruction instruction{word.AsBinary};
        if (instruction.HasImmediate()) ImmediateValue = Fetch();
        words = CodeWords;
        start = CodeStart;
        fastEnd = CodeSize > 0 ? CodeSize - 1 : 0;
        Dispatch(*this, instruction);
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
