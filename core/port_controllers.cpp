/*
 * Answers the port reads of the cartridge and memory-card slots from their loaded state, where a
 * nonzero storage size stands for a connected cartridge or card. It also flags the memory card as
 * modified whenever a word write is accepted.
 */
#include "core/port_controllers.h"

#include "core/io_ports.h"

namespace V32 {

bool V32CartridgeController::ReadPort(int32_t localPort, V32Word& result) {
    switch (localPort) {
    case CartridgeConnected: result = V32Word::FromInteger(Size() > 0 ? 1 : 0); return true;
    case CartridgeProgramROMSize: result = V32Word::FromInteger(Size()); return true;
    case CartridgeNumberOfTextures: result = V32Word::FromInteger(NumberOfTextures); return true;
    case CartridgeNumberOfSounds: result = V32Word::FromInteger(NumberOfSounds); return true;
    default: return false;
    }
}

bool V32MemoryCardController::ReadPort(int32_t localPort, V32Word& result) {
    if (localPort != MemoryCardConnected) return false;
    result = V32Word::FromInteger(Size() > 0 ? 1 : 0);
    return true;
}

bool V32MemoryCardController::WriteAddress(int32_t localAddress, V32Word value) {
    // An out-of-range write is refused before the flag is touched, so it never marks the card for
    // saving.
    if (!V32RAM::WriteAddress(localAddress, value)) return false;
    MemoryCardModified = true;
    return true;
}

} // namespace V32
