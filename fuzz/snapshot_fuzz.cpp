// Feeds arbitrary bytes to the snapshot loader on a console with a test cartridge loaded. A
// snapshot is 17 MB, mostly RAM, so the input is laid over a valid snapshot kept for the whole
// run: over its identity block or over the device state that follows the RAM, where every field
// is read. Copying and restoring the RAM for every input would cost far more than everything
// else, so inputs go through LoadDeviceState, which restores the same devices with the same
// checks and leaves the RAM alone (the program below never writes it). A snapshot that is
// accepted then runs a frame, so that the restored state is exercised too. Every input starts
// alike: the overlaid bytes are put back afterwards, and an accepted snapshot replaces all the
// state the frame depends on.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/console.h"
#include "core/snapshot.h"
#include "v32asm/testing.h"

namespace {

constexpr const char* Program = R"(
    OUT SPU_Command, SPU_PlaySelectedChannel
loop:
    OUT GPU_Command, GPU_DrawRegionRotozoomed
    IN R0, INPUT_ButtonA
    WAIT
    JMP loop
)";

struct Fixture {
    V32::V32Console Console;
    std::vector<uint8_t> Valid, Work;

    Fixture() {
        auto bios = v32asm::romStream(v32asm::biosFromSource("HLT\nHLT\nHLT\nHLT\n" + std::string(Program)));
        Console.LoadBiosData(bios);
        v32asm::RomContents cartridge{.program = v32asm::assemble("HLT"), .title = "Fuzz"};
        cartridge.textures.push_back({2, 2, std::vector<V32::GPUColor>(4)});
        cartridge.sounds.push_back({std::vector<V32::SPUSample>(50)});
        auto cartridgeStream = v32asm::romStream(v32asm::packCartridge(cartridge));
        Console.LoadCartridgeData(cartridgeStream);
        Console.SetPower(true);
        Console.RunNextFrame(false);
        Valid.resize(V32::SnapshotSize(Console));
        V32::SaveState(Console, Valid.data());
        Work = Valid;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    if (size == 0) return 0;
    const bool identity = data[0] & 1;
    const size_t start = identity ? V32::SnapshotLayout::GameInfo : V32::SnapshotLayout::Timer;
    const size_t room = identity ? V32::SnapshotLayout::RAM : fixture.Work.size() - start;
    const size_t length = std::min(size - 1, room);
    std::memcpy(fixture.Work.data() + start, data + 1, length);

    if (V32::LoadDeviceState(fixture.Console, fixture.Work.data())) fixture.Console.RunNextFrame(false);
    std::memcpy(fixture.Work.data() + start, fixture.Valid.data() + start, length);
    return 0;
}
