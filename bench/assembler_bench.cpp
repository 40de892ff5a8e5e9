// Assembling a large source: the tool should stay well under a second for 100,000 lines.
#include <benchmark/benchmark.h>

#include <string>

#include "v32asm/assembler.h"

namespace {

// A realistic mix: labels, constants, every operand kind, forward jumps and data.
std::string largeSource(int blocks) {
    std::string source = ".define SPEED 2.5\n.define BUFFER 0x1000\n";
    for (int block = 0; block < blocks; ++block) {
        const std::string n = std::to_string(block);
        source += "block" + n +
                  ":\n"
                  "    MOV R1, [R2+4]        ; load\n"
                  "    FMUL R1, SPEED\n"
                  "    MOV [BUFFER], R1\n"
                  "    IADD R3, 1\n"
                  "    ILT R3, 100\n"
                  "    JT R3, block" +
                  std::to_string(block + 1) +
                  "\n"
                  "    OUT GPU_Command, GPU_DrawRegion\n"
                  "    LEA R4, [R5-8]\n"
                  "    .integer 1, 2, block" +
                  n +
                  "\n"
                  "    .string \"text\"\n";
    }
    return source + "block" + std::to_string(blocks) + ": HLT\n";
}

void AssembleHundredThousandLines(benchmark::State& state) {
    const std::string source = largeSource(10'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(v32asm::assemble(source));
    state.SetItemsProcessed(state.iterations() * 110'000);
}
BENCHMARK(AssembleHundredThousandLines)->Unit(benchmark::kMillisecond);

} // namespace
