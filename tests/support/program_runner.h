// Runs a V32 assembly program on a fresh console: the program becomes a BIOS whose reset entry
// (0x10000004) is the program's first line and whose error entry (0x10000000) halts, so that a
// test sees the registers exactly as a hardware error left them.
#pragma once

#include <string>
#include <string_view>

#include "core/console.h"
#include "tests/support/callback_recorder.h"

namespace testing_support {

class ProgramRunner {
  public:
    // Assembles and loads the program, then powers the console on.
    explicit ProgramRunner(std::string_view program);

    // Runs whole frames.
    void RunFrames(int frames);

    V32::V32Word Register(int index) const { return Console.CPU.Registers[index]; }
    int32_t Integer(int index) const { return Register(index).AsInteger(); }
    float Float(int index) const { return Register(index).AsFloat(); }
    V32::V32Word RAM(int32_t address) const { return Console.RAM.Words()[address]; }

    CallbackRecorder Recorder;
    V32::V32Console Console;
};

} // namespace testing_support
