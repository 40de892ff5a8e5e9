#include "tests/support/program_runner.h"

#include "v32asm/testing.h"

namespace testing_support {

ProgramRunner::ProgramRunner(std::string_view program) {
    // Four halts fill the error entry and the words up to the reset entry.
    const std::string source = "HLT\nHLT\nHLT\nHLT\n" + std::string(program) + "\nHLT\n";
    auto stream = v32asm::romStream(v32asm::biosFromSource(source));
    Console.LoadBiosData(stream);
    Console.SetPower(true);
}

void ProgramRunner::RunFrames(int frames) {
    for (int frame = 0; frame < frames; ++frame)
        Console.RunNextFrame(false);
}

} // namespace testing_support
