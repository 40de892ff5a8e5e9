// The SPU: holds the BIOS and cartridge sounds and mixes 16 channels into one block of
// samples per frame.
#pragma once

#include <vector>

#include "device_interfaces.h"

namespace V32 {

struct SPUSound {
    int32_t Length = 0;
    std::vector<SPUSample> Samples;
};

class V32SPU final : public V32ControlInterface {
  public:
    bool ReadPort(int32_t localPort, V32Word& result) override;
    bool WritePort(int32_t localPort, V32Word value) override;

    void Reset();
    void ChangeFrame() { UpdateOutputBuffer(); }
    void UpdateOutputBuffer();
    void StopAllChannels();

    // Sound id -1 is the BIOS sound, 0-1023 the cartridge sounds. The samples are taken over.
    void LoadSound(int32_t soundId, std::vector<SPUSample>&& samples);
    void UnloadSound(int32_t soundId);
    SPUSound& Sound(int32_t soundId) { return soundId < 0 ? BiosSound : CartridgeSounds[soundId]; }

    SPUSound BiosSound;
    std::vector<SPUSound> CartridgeSounds = std::vector<SPUSound>(Constants::SPUMaximumCartridgeSounds);
    int32_t LoadedCartridgeSounds = 0;
    SPUOutputBuffer OutputBuffer{};
};

} // namespace V32
