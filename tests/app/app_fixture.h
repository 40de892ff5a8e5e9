// The veltrano program end to end: a small cartridge, and the program run under its own Xvfb with
// SDL's dummy audio driver and its own support and settings folders.
#pragma once

#include <QImage>
#include <cstdlib>
#include <gtest/gtest.h>

#include "tests/support/temporary_folder.h"
#include "v32asm/assembler.h"
#include "v32asm/rom.h"

namespace app_test {

using testing_support::ReadFile;
using testing_support::TemporaryFolder;
using testing_support::WriteFile;

// Red screen with a green 16 x 16 square at (312, 172), the middle of the picture; button A's
// counter goes to memory card word 0 every frame.
constexpr const char* Program = R"(
    OUT GPU_ClearColor, 0xFF0000FF
    OUT GPU_SelectedTexture, 0
    OUT GPU_RegionMaxX, 15
    OUT GPU_RegionMaxY, 15
    OUT GPU_DrawingPointX, 312
    OUT GPU_DrawingPointY, 172
frame:
    OUT GPU_Command, GPU_ClearScreen
    OUT GPU_Command, GPU_DrawRegion
    IN R0, INPUT_ButtonA
    MOV [0x30000000], R0
    WAIT
    JMP frame
)";

class Veltrano : public ::testing::Test {
  protected:
    TemporaryFolder Folder;
    std::string Cartridge = Folder.File("square.v32");

    void SetUp() override {
        v32asm::RomContents contents{.program = v32asm::assemble(Program), .title = "Square"};
        contents.textures.push_back({16, 16, std::vector<V32::GPUColor>(256, V32::GPUColor{0, 255, 0, 255})});
        const auto rom = v32asm::packCartridge(contents);
        WriteFile(Cartridge, std::string(rom.begin(), rom.end()));
    }

    // Without a catalog address the program starts its own hub; most tests point it at a port
    // where nothing answers instead.
    bool BuiltInHub = false;

    // Runs the program (under its own Xvfb, with its own support and settings folders) until it
    // quits; its wait status. `environment` holds extra NAME=value words.
    int Launch(const std::string& environment, const std::string& arguments = "") {
        // Qt, fontconfig and Mesa keep memory until exit; leak checks belong to the unit tests. The
        // web page sheet's engine refuses to start as root (as tests run here) with its sandbox on,
        // and frees some of its own objects through the wrong type, which AddressSanitizer reports.
        const std::string command = "env ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0 "
                                    "QTWEBENGINE_DISABLE_SANDBOX=1 VELTRANO_SUPPORT='" +
                                    Folder.File("support") + "' XDG_CONFIG_HOME='" + Folder.File("config") +
                                    "' SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb " +
                                    (BuiltInHub ? "" : "VELTRANO_BASE=http://127.0.0.1:9/veltrano/ ") +
                                    environment + " timeout 60 xvfb-run -a -s '-screen 0 1600x1000x24' " +
                                    VELTRANO_PROGRAM + " " + arguments;
        return std::system(command.c_str());
    }

    // Plays the cartridge from the command line with the window's content at `windowSize`.
    int Run(const std::string& script, const std::string& windowSize) {
        return Launch("VELTRANO_WINDOW=" + windowSize + " VELTRANO_TEST='" + script + "'",
                      "'" + Cartridge + "'");
    }
};

inline bool IsColor(QRgb pixel, int red, int green, int blue) {
    return std::abs(qRed(pixel) - red) < 8 && std::abs(qGreen(pixel) - green) < 8 &&
           std::abs(qBlue(pixel) - blue) < 8;
}

} // namespace app_test
