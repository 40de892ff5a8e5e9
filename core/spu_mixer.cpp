// Mixing the playing channels into the frame's block of samples.
//
// Each channel's contribution is added to every output sample and saturated at once, so with
// loud channels the order matters: channel 0 is added first. The loops run channel by channel
// over the whole block instead of sample by sample over the channels; that gives the same
// result, because a channel's steps depend only on its own state and on the sum of the
// channels before it at the same sample, and it keeps one channel's state in registers.
#include <algorithm>
#include <cmath>

#include "core/spu.h"

namespace V32 {

namespace {

int16_t MixSide(float gain, int16_t input, int16_t accumulated) {
    const float value = gain * static_cast<float>(input) + static_cast<float>(accumulated);
    return static_cast<int16_t>(std::clamp(static_cast<int32_t>(value), -32'768, 32'767));
}

// Advances one channel through the block and adds it into the samples accumulated so far.
// Returns false when the channel reached the end of its sound.
bool MixChannel(SPUChannel& channel, const SPUSound& sound, float globalVolume, SPUSample* block) {
    // A sound without samples (no BIOS, or unloaded while playing) is silent and ends at once.
    if (sound.Length == 0) return false;
    const float gain = globalVolume * channel.Volume;
    const SPUSample* const samples = sound.Samples.data();
    const auto length = static_cast<uint32_t>(sound.Length);
    const double lastSample = sound.Length - 1, speed = channel.Speed;
    const bool looping = channel.LoopEnabled == 1 && sound.LoopEnd > sound.LoopStart;
    const double loopStart = sound.LoopStart, loopEnd = sound.LoopEnd, loopLength = loopEnd - loopStart;

    double position = channel.Position;
    for (int i = 0; i < Constants::SPUSamplesPerFrame; ++i) {
        const double current = position;
        // A sound reloaded shorter under a paused channel can leave the position past its
        // end: that step is silent, and the stop rule below ends the channel.
        const auto index = static_cast<uint32_t>(static_cast<int32_t>(current));
        const SPUSample input = index < length ? samples[index] : SPUSample{};
        position = current + speed;
        // Only a position that reaches the loop end from inside the loop wraps; one that was
        // already past it (the end was moved) plays on to the end of the sound.
        if (looping && loopEnd >= current && position > loopEnd)
            position = loopStart + std::fmod(position - loopStart, loopLength);

        SPUSample& output = block[i];
        output.LeftSample = MixSide(gain, input.LeftSample, output.LeftSample);
        output.RightSample = MixSide(gain, input.RightSample, output.RightSample);

        if (position > lastSample) return false;
    }
    channel.Position = position;
    return true;
}

} // namespace

void V32SPU::UpdateOutputBuffer() {
    ++OutputBuffer.Sequence;
    std::fill(std::begin(OutputBuffer.Samples), std::end(OutputBuffer.Samples), SPUSample{});
    for (SPUChannel& channel : Channels) {
        if (channel.State != ChannelPlaying) continue;
        if (!MixChannel(channel, GetChannelSound(channel), Registers.GlobalVolume, OutputBuffer.Samples))
            StopChannel(channel);
    }
}

} // namespace V32
