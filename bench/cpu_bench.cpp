// CPU interpreter speed on a representative mix: integer and float arithmetic, compares and
// branches, loads and stores at computed addresses, stack use, port reads and a string copy.
// Reports emulated instructions per second of host time; the console needs 15 M/s.
//
// Beside it, in the same run, the same program's instruction count goes through a minimal
// interpreter loop: fetch a word from an array, decode it, one indirect call to a routine that
// does one register operation or a jump. No bus, no hardware-error checks, no cycle counting.
// The ratio of the two times is what the console's bus, checks and frame loop cost.
#include <benchmark/benchmark.h>

#include <time.h>

#include <array>
#include <vector>

#include "core/console.h"
#include "v32asm/testing.h"

namespace {

constexpr const char* MixedProgram = R"(
    HLT
    HLT
    HLT
    HLT
    MOV R0, 0
    MOV R6, 1.0
loop:
    IADD R0, 1
    MOV R1, R0
    IMUL R1, 3
    AND R1, 0xFFFF
    MOV [R1], R1            ; store through a register
    MOV R2, [R1+1]          ; load at an offset
    XOR R2, R1
    SHL R2, -3
    FMUL R6, 1.0001
    FADD R6, 0.5
    PUSH R2
    POP R3
    ILT R3, 0
    JT R3, negative
    MOV R4, R0
    AND R4, 1023
    IEQ R4, 0
    JF R4, loop
    IN R5, TIMER_CycleCounter
    MOV CR, 64              ; copy 64 words now and then
    MOV SR, 0x1000
    MOV DR, 0x20000
    MOVS
    JMP loop
negative:
    ISGN R3
    JMP loop
)";

// The minimal loop's machine: registers and the program, the code at index 0.
struct MinimalMachine {
    std::vector<uint32_t> Code;
    uint32_t Registers[16] = {};
    uint32_t Pointer = 0, Immediate = 0;
};
using MinimalRoutine = void (*)(MinimalMachine&, uint32_t word);

uint32_t MinimalX(uint32_t word) {
    return (word >> V32::InstructionFields::RegisterXShift) & 15;
}
uint32_t MinimalOperand(const MinimalMachine& machine, uint32_t word) {
    return word & V32::InstructionFields::ImmediateFlag
               ? machine.Immediate
               : machine.Registers[(word >> V32::InstructionFields::RegisterYShift) & 15];
}
void MinimalJump(MinimalMachine& machine, uint32_t) {
    machine.Pointer = machine.Immediate - v32asm::BiosBase;
}
void MinimalJumpIfTrue(MinimalMachine& machine, uint32_t word) {
    if (machine.Registers[MinimalX(word)] != 0) MinimalJump(machine, word);
}
void MinimalJumpIfFalse(MinimalMachine& machine, uint32_t word) {
    if (machine.Registers[MinimalX(word)] == 0) MinimalJump(machine, word);
}
void MinimalOperation(MinimalMachine& machine, uint32_t word) {
    machine.Registers[MinimalX(word)] += MinimalOperand(machine, word);
}

constexpr std::array<MinimalRoutine, V32::NumberOfOpcodes> MinimalTable = [] {
    std::array<MinimalRoutine, V32::NumberOfOpcodes> table{};
    table.fill(MinimalOperation);
    table[size_t(V32::Opcode::JMP)] = MinimalJump;
    table[size_t(V32::Opcode::JT)] = MinimalJumpIfTrue;
    table[size_t(V32::Opcode::JF)] = MinimalJumpIfFalse;
    return table;
}();

// Runs count instructions from the fifth word (the reset entry); the program loops forever.
[[gnu::noinline]] void RunMinimalLoop(MinimalMachine& machine, int64_t count) {
    machine.Pointer = 4;
    for (int64_t done = 0; done < count; ++done) {
        const uint32_t word = machine.Code[machine.Pointer++];
        if (word & V32::InstructionFields::ImmediateFlag) machine.Immediate = machine.Code[machine.Pointer++];
        MinimalTable[word >> V32::InstructionFields::OpcodeShift](machine, word);
    }
}

// Thread CPU time, the clock the benchmark itself reports, in seconds.
double CPUSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void CPUMixedProgram(benchmark::State& state) {
    V32::V32Console console;
    auto bios = v32asm::romStream(v32asm::biosFromSource(MixedProgram));
    console.LoadBiosData(bios);
    console.SetPower(true);
    MinimalMachine minimal{.Code = v32asm::assemble(MixedProgram, v32asm::BiosBase)};
    int64_t instructions = 0;
    double consoleSeconds = 0, minimalSeconds = 0;
    for (auto _ : state) {
        double start = CPUSeconds();
        console.RunNextFrame(false);
        consoleSeconds += CPUSeconds() - start;
        instructions += console.Timer.CycleCounter;

        state.PauseTiming();
        start = CPUSeconds();
        RunMinimalLoop(minimal, console.Timer.CycleCounter);
        minimalSeconds += CPUSeconds() - start;
        benchmark::DoNotOptimize(minimal.Registers);
        state.ResumeTiming();
    }
    if (console.IsCPUHalted()) state.SkipWithError("the program stopped");
    state.counters["instructions/s"] = benchmark::Counter(double(instructions), benchmark::Counter::kIsRate);
    state.counters["minimal_loop/s"] = double(instructions) / minimalSeconds;
    // How many times the minimal loop's time the console takes for the same instructions.
    state.counters["x_minimal"] = consoleSeconds / minimalSeconds;
}
BENCHMARK(CPUMixedProgram)->Unit(benchmark::kMillisecond);

} // namespace
