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
