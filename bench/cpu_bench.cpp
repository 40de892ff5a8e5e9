// CPU interpreter speed on a representative mix: integer and float arithmetic, compares and
// branches, loads and stores at computed addresses, stack use, port reads and a string copy.
// Reports emulated instructions per second of host time; the console needs 15 M/s.
#include <benchmark/benchmark.h>

#include "console.h"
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

void CPUMixedProgram(benchmark::State& state) {
    V32::V32Console console;
    auto bios = v32asm::romStream(v32asm::biosFromSource(MixedProgram));
    console.LoadBiosData(bios);
    console.SetPower(true);
    int64_t instructions = 0;
    for (auto _ : state) {
        console.RunNextFrame(false);
        instructions += console.Timer.CycleCounter;
    }
    if (console.IsCPUHalted()) state.SkipWithError("the program stopped");
    state.counters["instructions/s"] = benchmark::Counter(double(instructions), benchmark::Counter::kIsRate);
}
BENCHMARK(CPUMixedProgram)->Unit(benchmark::kMillisecond);

} // namespace
