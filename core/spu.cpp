#include "core/spu.h"

#include <algorithm>

namespace V32 {

V32SPU::V32SPU() : Sounds(1 + Constants::SPUMaximumCartridgeSounds) {
    UpdateSelection();
}

void V32SPU::Reset() {
    Registers = SPURegisterBlock{};
    UpdateSelection();
    std::fill(std::begin(Channels), std::end(Channels), SPUChannel{});
    OutputBuffer = SPUOutputBuffer{};
    // Loop settings are the program's; the sample data stays loaded.
    for (SPUSound& sound : Sounds) {
        sound.PlayWithLoop = 0;
        sound.LoopStart = 0;
        sound.LoopEnd = sound.Length - 1;
    }
}

void V32SPU::LoadSound(int32_t soundId, std::vector<SPUSample>&& samples) {
    SPUSound& sound = Sound(soundId);
    sound.Samples = std::move(samples);
    sound.Length = static_cast<int32_t>(sound.Samples.size());
    sound.PlayWithLoop = 0;
    sound.LoopStart = 0;
    sound.LoopEnd = sound.Length - 1;
}

// Releases the memory too: cartridge sounds can be large. The loop settings stay.
void V32SPU::UnloadSound(int32_t soundId) {
    SPUSound& sound = Sound(soundId);
    std::vector<SPUSample>().swap(sound.Samples);
    sound.Length = 0;
}

// Starting anew takes the sound's loop setting; a paused channel resumes with its own.
void V32SPU::PlayChannel(SPUChannel& channel) {
    if (channel.State != ChannelPaused) {
        channel.LoopEnabled = GetChannelSound(channel).PlayWithLoop;
        channel.Position = 0;
    }
    channel.State = ChannelPlaying;
}

void V32SPU::PauseChannel(SPUChannel& channel) {
    channel.State = ChannelPaused;
}

void V32SPU::StopChannel(SPUChannel& channel) {
    channel.State = ChannelStopped;
    channel.Position = 0;
}

void V32SPU::PauseAllChannels() {
    for (SPUChannel& channel : Channels)
        if (channel.State == ChannelPlaying) channel.State = ChannelPaused;
}

void V32SPU::ResumeAllChannels() {
    for (SPUChannel& channel : Channels)
        if (channel.State == ChannelPaused) channel.State = ChannelPlaying;
}

// A channel that is already stopped keeps its position.
void V32SPU::StopAllChannels() {
    for (SPUChannel& channel : Channels)
        if (channel.State != ChannelStopped) StopChannel(channel);
}

void V32SPU::UpdateSelection() {
    SelectedSound = &Sound(Registers.SelectedSound);
    SelectedChannel = &Channels[Registers.SelectedChannel];
}

} // namespace V32
