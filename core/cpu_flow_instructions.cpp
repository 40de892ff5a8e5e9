// Control flow, stack, ports, MOV and the repeating string instructions.
#include "core/callbacks.h"
#include "core/control_bus.h"
#include "core/cpu_processors.h"

namespace V32::Processors {

namespace {
// Keeps the low 32 bits of a 64-bit sum; going through uint32_t makes the narrowing well defined.
// For example 2147483647 + 1 becomes -2147483648, so address and pointer arithmetic wraps instead
// of overflowing.
int32_t Wrapped(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// Unlike Op2, the fallback is register X, not Y.
int32_t TargetOf(V32CPU& cpu, CPUInstruction i) {
    return i.HasImmediate() ? cpu.ImmediateValue.AsInteger() : cpu.X(i).AsInteger();
}

// Moves the stack pointer down (before the overflow check) and returns the new top address;
// the caller reads what it pushes only afterwards, so PUSH R15 pushes the moved pointer.
int32_t ReserveStackSlot(V32CPU& cpu) {
    const int32_t old = cpu.Registers[15].AsInteger();
    cpu.Registers[15] = V32Word::FromInteger(Wrapped(int64_t(old) - 1));
    // The pointer has already moved, so after the error R15 holds the moved value: an old value of
    // 0 leaves R15 at -1.
    if (old <= 0) cpu.RaiseHardwareError(StackOverflow);
    // old is above zero here, so this subtraction cannot overflow.
    return old - 1;
}

// Moves the stack pointer up after a pop; the popped word is already stored.
void Unwind(V32CPU& cpu) {
    const int32_t old = cpu.Registers[15].AsInteger();
    cpu.Registers[15] = V32Word::FromInteger(Wrapped(int64_t(old) + 1));
    // Raised after the caller has already read the word: a failing POP has already overwritten X,
    // and a failing RET has already replaced the instruction pointer.
    if (old >= Constants::StackTop) cpu.RaiseHardwareError(StackUnderflow);
}

// Repeats a string instruction while the count register has not run out.
void CountStep(V32CPU& cpu) {
    V32Word& count = cpu.Registers[11];
    // A count of zero or below runs the instruction once and leaves R11 unchanged.
    if (count.AsInteger() <= 0) return;
    count = V32Word::FromInteger(count.AsInteger() - 1);
    // Stepping back one word makes the next cycle fetch this instruction again, one repetition per
    // cycle. A count of 3 goes 3→2 (repeat), 2→1 (repeat), 1→0 (fall through), so the instruction
    // runs three times.
    if (count.AsInteger() != 0) cpu.InstructionPointer = Wrapped(int64_t(cpu.InstructionPointer) - 1);
}

void Advance(V32Word& pointer) {
    pointer = V32Word::FromInteger(Wrapped(int64_t(pointer.AsInteger()) + 1));
}
} // namespace

// EndFrame zeroes LastCycle, so no further cycle of this frame runs after this one.
void ProcessHLT(V32CPU& cpu, CPUInstruction) {
    cpu.Halted = 1;
    cpu.EndFrame();
    Log("CPU halted");
}

void ProcessWAIT(V32CPU& cpu, CPUInstruction) {
    cpu.Waiting = 1;
    cpu.EndFrame();
}

void ProcessJMP(V32CPU& cpu, CPUInstruction i) {
    cpu.InstructionPointer = TargetOf(cpu, i);
}

// The value written is the instruction pointer as the fetch left it, past the CALL, so RET resumes
// after it.
void ProcessCALL(V32CPU& cpu, CPUInstruction i) {
    const int32_t slot = ReserveStackSlot(cpu);
    cpu.WriteMemory(slot, V32Word::FromInteger(cpu.InstructionPointer));
    cpu.InstructionPointer = TargetOf(cpu, i);
}

void ProcessRET(V32CPU& cpu, CPUInstruction) {
    cpu.InstructionPointer = cpu.ReadMemory(cpu.Registers[15].AsInteger()).AsInteger();
    Unwind(cpu);
}

void ProcessJT(V32CPU& cpu, CPUInstruction i) {
    if (cpu.X(i).AsInteger() != 0) cpu.InstructionPointer = cpu.Op2(i).AsInteger();
}

void ProcessJF(V32CPU& cpu, CPUInstruction i) {
    if (cpu.X(i).AsInteger() == 0) cpu.InstructionPointer = cpu.Op2(i).AsInteger();
}

// Never reached: the frame loop sends MOV to its addressing mode's routine before it consults
// the opcode table; this entry keeps the table complete.
void ProcessMOV(V32CPU&, CPUInstruction) {}

// Only an address is computed; no memory is read. Without an immediate, X simply receives Y.
void ProcessLEA(V32CPU& cpu, CPUInstruction i) {
    const int64_t offset = i.HasImmediate() ? cpu.ImmediateValue.AsInteger() : 0;
    cpu.X(i) = V32Word::FromInteger(Wrapped(cpu.Y(i).AsInteger() + offset));
}

void ProcessPUSH(V32CPU& cpu, CPUInstruction i) {
    const int32_t slot = ReserveStackSlot(cpu);
    cpu.WriteMemory(slot, cpu.X(i));
}

void ProcessPOP(V32CPU& cpu, CPUInstruction i) {
    cpu.X(i) = cpu.ReadMemory(cpu.Registers[15].AsInteger());
    Unwind(cpu);
}

void ProcessIN(V32CPU& cpu, CPUInstruction i) {
    V32Word value;
    // The value lands in a local first, so X is assigned only after ReadPort has returned.
    cpu.ControlBus->ReadPort(i.Port(), value);
    cpu.X(i) = value;
}

void ProcessOUT(V32CPU& cpu, CPUInstruction i) {
    cpu.ControlBus->WritePort(i.Port(), cpu.Op2(i));
}

void ProcessMOVS(V32CPU& cpu, CPUInstruction) {
    cpu.WriteMemory(cpu.Registers[13].AsInteger(), cpu.ReadMemory(cpu.Registers[12].AsInteger()));
    Advance(cpu.Registers[12]);
    Advance(cpu.Registers[13]);
    CountStep(cpu);
}

// The word written is R12's own value, not memory at R12, so R12 does not advance.
void ProcessSETS(V32CPU& cpu, CPUInstruction) {
    cpu.WriteMemory(cpu.Registers[13].AsInteger(), cpu.Registers[12]);
    Advance(cpu.Registers[13]);
    CountStep(cpu);
}

// X receives the destination word before the source is read, so a failing source read leaves X
// holding the destination word.
void ProcessCMPS(V32CPU& cpu, CPUInstruction i) {
    cpu.X(i) = cpu.ReadMemory(cpu.Registers[13].AsInteger());
    const V32Word source = cpu.ReadMemory(cpu.Registers[12].AsInteger());
    cpu.X(i) = V32Word::FromBinary(cpu.X(i).AsBinary - source.AsBinary);
    // On a difference, R12, R13 and R11 are left unchanged and the instruction does not repeat.
    // For example, 5 against 3 leaves X = 2 with both pointers still on that pair.
    if (cpu.X(i).AsBinary != 0) return;
    Advance(cpu.Registers[12]);
    Advance(cpu.Registers[13]);
    CountStep(cpu);
}

void ProcessMOVRegFromImm(V32CPU& cpu, CPUInstruction i) {
    cpu.X(i) = cpu.ImmediateValue;
}

void ProcessMOVRegFromReg(V32CPU& cpu, CPUInstruction i) {
    cpu.X(i) = cpu.Y(i);
}

void ProcessMOVRegFromImmAdd(V32CPU& cpu, CPUInstruction i) {
    cpu.X(i) = cpu.ReadMemory(cpu.ImmediateValue.AsInteger());
}

void ProcessMOVRegFromRegAdd(V32CPU& cpu, CPUInstruction i) {
    cpu.X(i) = cpu.ReadMemory(cpu.Y(i).AsInteger());
}

void ProcessMOVRegFromAddOff(V32CPU& cpu, CPUInstruction i) {
    // The base is Y and the offset is the immediate; the sum wraps through Wrapped.
    cpu.X(i) = cpu.ReadMemory(Wrapped(int64_t(cpu.Y(i).AsInteger()) + cpu.ImmediateValue.AsInteger()));
}

void ProcessMOVImmAddFromReg(V32CPU& cpu, CPUInstruction i) {
    cpu.WriteMemory(cpu.ImmediateValue.AsInteger(), cpu.Y(i));
}

void ProcessMOVRegAddFromReg(V32CPU& cpu, CPUInstruction i) {
    cpu.WriteMemory(cpu.X(i).AsInteger(), cpu.Y(i));
}

void ProcessMOVAddOffFromReg(V32CPU& cpu, CPUInstruction i) {
    // Here X supplies the base address and Y the value stored, so X itself is never written.
    cpu.WriteMemory(Wrapped(int64_t(cpu.X(i).AsInteger()) + cpu.ImmediateValue.AsInteger()), cpu.Y(i));
}

} // namespace V32::Processors
