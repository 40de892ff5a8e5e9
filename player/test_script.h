// The unattended test script of VELTRANO_TEST: commands separated by ";", each "<frame> press
// <button>", "<frame> release <button>", "<frame> shot <file.png>", "<frame> quit" or "<frame>
// exit", applied when that many console frames have run. Anything else is ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veltrano::host {

// Bit of a joypad button named in a script ("a", "start", "left", ...; any case), 0 for others.
uint32_t ButtonNamed(const std::string& name);

class TestScript {
  public:
    explicit TestScript(const std::string& value);

    // What one console frame's commands ask for besides holding buttons.
    struct Actions {
        std::vector<std::string> Shots;
        bool Quit = false;
        bool Exit = false;
    };

    // Applies the commands of the frame about to run (frame = console frames already run) to
    // the buttons the script holds; the caller ORs Held() into port 1's mask.
    Actions Run(int64_t frame);
    uint32_t Held() const { return Scripted; }

  private:
    std::vector<std::string> Commands;
    uint32_t Scripted = 0;
};

} // namespace veltrano::host
