#include "cpu.h"

namespace V32 {

void V32CPU::Reset() {
    for (int r = 0; r < 14; ++r)
        Registers[r] = V32Word{};
    Registers[14] = Registers[15] = V32Word::FromInteger(Constants::StackTop);
    InstructionPointer = Constants::BiosResetEntry;
    Instruction = ImmediateValue = V32Word{};
    Halted = Waiting = 0;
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
