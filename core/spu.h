// The SPU: holds the BIOS and cartridge sounds and mixes 16 channels into one block of
// samples per frame.
#pragma once

#include <vector>

#include "core/device_interfaces.h"
#include "core/io_ports.h"

namespace V32 {

// The four settings come first, in snapshot order, so that a snapshot copies them as one block.
struct SPUSound {
    int32_t Length = 0;
    int32_t PlayWithLoop = 0; // copied into a channel that starts playing this sound
    int32_t LoopStart = 0;
    int32_t LoopEnd = -1; // last sample of the loop, included
    std::vector<SPUSample> Samples;
};

// Defaults are the values a reset gives.
struct SPUChannel {
    int32_t State = ChannelStopped; // or ChannelPaused, ChannelPlaying
    int32_t AssignedSound = -1;     // the BIOS sound
    float Volume = 0.5f;
    float Speed = 1.0f; // samples of the sound per output sample
    int32_t LoopEnabled = 0;
    double Position = 0; // in samples of the sound, fractional when the speed is
};
static_assert(sizeof(SPUChannel) == 32);

// The registers in port order (port n is word n), defaults as a reset sets them.
struct SPURegisterBlock {
    V32Word Command; // never written: the port only triggers commands
    float GlobalVolume = 1.0f;
    int32_t SelectedSound = -1;
    int32_t SelectedChannel = 0;
};
static_assert(sizeof(SPURegisterBlock) == 16);

class V32SPU final : public V32ControlInterface {
  public:
    // Starts as after a reset, with no sound loaded.
    V32SPU();
    // The selection points into the sound and channel tables, so a copy would point into the original.
    V32SPU(const V32SPU&) = delete;
    V32SPU& operator=(const V32SPU&) = delete;

    bool ReadPort(int32_t localPort, V32Word& result) override;
    bool WritePort(int32_t localPort, V32Word value) override;

    void Reset();
    // Renders this frame's block before the CPU runs, so port writes are heard in the next one.
    void ChangeFrame() { UpdateOutputBuffer(); }
    void UpdateOutputBuffer();

    // Sound id -1 is the BIOS sound, 0-1023 the cartridge sounds. The samples are taken over
    // without copying: a cartridge's sounds can take 1 GiB.
    void LoadSound(int32_t soundId, std::vector<SPUSample>&& samples);
    void UnloadSound(int32_t soundId);
    SPUSound& Sound(int32_t soundId) { return Sounds[static_cast<size_t>(soundId + 1)]; }
    SPUSound& GetChannelSound(const SPUChannel& channel) { return Sound(channel.AssignedSound); }

    void PlayChannel(SPUChannel& channel);
    void PauseChannel(SPUChannel& channel);
    void StopChannel(SPUChannel& channel);
    void PauseAllChannels();
    void ResumeAllChannels();
    void StopAllChannels();

    // Points the selected sound and channel at the entries the two selection registers name;
    // also for a snapshot that has just restored the registers.
    void UpdateSelection();

    SPURegisterBlock Registers;
    // The BIOS sound first, then cartridge sounds 0-1023.
    std::vector<SPUSound> Sounds;
    int32_t LoadedCartridgeSounds = 0;
    SPUChannel Channels[Constants::SPUSoundChannels];
    SPUSound* SelectedSound = nullptr;
    SPUChannel* SelectedChannel = nullptr;
    SPUOutputBuffer OutputBuffer{};
};

} // namespace V32
