// The SPU's ports. Ports 4-7 address the selected sound, ports 8-13 the selected channel.
// Out-of-range values are clamped or ignored, never an error: only reading the command port
// and writing a sound's length or a channel's state fail.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>

#include "core/port_writer_table.h"
#include "core/spu.h"

namespace V32 {

namespace {

using SPUWords = std::array<V32Word, sizeof(SPURegisterBlock) / sizeof(V32Word)>;
// The register block is four words, so the sound ports must start at port 4. Ports 0-3 then map
// one to one onto register words, which ReadPort's bit_cast relies on.
static_assert(std::tuple_size_v<SPUWords> == SPUSoundLength, "the registers fill the ports before the sound");
// Each checked field sits at word n for port n, so indexing the bit_cast words by port number
// reads the right field.
static_assert(offsetof(SPURegisterBlock, GlobalVolume) == SPUGlobalVolume * sizeof(V32Word) &&
              offsetof(SPURegisterBlock, SelectedChannel) == SPUSelectedChannel * sizeof(V32Word));

// Sample positions run from 0 to the sound's last sample; 0 for a sound without samples.
int32_t ClampToSound(int32_t value, const SPUSound& sound) {
    // For example, with length 100, 250 becomes 99 and -5 becomes 0. With length 0, every value
    // becomes 0 because max wins over min(value, -1).
    return std::max(0, std::min(value, sound.Length - 1));
}

// Floats the program sets: NaN and infinities leave the setting as it was.
void SetClamped(float& setting, V32Word value, float maximum) {
    // For example, -3.0 becomes 0 and a speed of 200 becomes 128.
    if (std::isfinite(value.AsFloat())) setting = std::clamp(value.AsFloat(), 0.0f, maximum);
}

int32_t AsFlag(V32Word value) {
    // Any nonzero bit pattern counts as set, including the bits of float -0.0.
    return value.AsBinary != 0 ? 1 : 0;
}

bool AcceptsSound(const V32SPU& spu, int32_t soundId) {
    // The BIOS sound, -1, is always accepted. A cartridge id must be below the count of loaded
    // sounds.
    return soundId >= -1 && soundId < spu.LoadedCartridgeSounds;
}

bool WriteSPUCommand(V32SPU& spu, V32Word value) {
    // Unknown command values do nothing but still succeed.
    switch (value.AsInteger()) {
    case SPUCommandPlaySelectedChannel: spu.PlayChannel(*spu.SelectedChannel); break;
    case SPUCommandPauseSelectedChannel: spu.PauseChannel(*spu.SelectedChannel); break;
    case SPUCommandStopSelectedChannel: spu.StopChannel(*spu.SelectedChannel); break;
    case SPUCommandPauseAllChannels: spu.PauseAllChannels(); break;
    case SPUCommandResumeAllChannels: spu.ResumeAllChannels(); break;
    case SPUCommandStopAllChannels: spu.StopAllChannels(); break;
    default: break;
    }
    return true;
}

bool WriteSPUGlobalVolume(V32SPU& spu, V32Word value) {
    SetClamped(spu.Registers.GlobalVolume, value, 2.0f);
    return true;
}

bool WriteSPUSelectedSound(V32SPU& spu, V32Word value) {
    // A rejected id leaves both the register and the selection as they were, and still succeeds.
    if (!AcceptsSound(spu, value.AsInteger())) return true;
    spu.Registers.SelectedSound = value.AsInteger();
    spu.UpdateSelection();
    return true;
}

bool WriteSPUSelectedChannel(V32SPU& spu, V32Word value) {
    // The unsigned comparison also rejects negative values, because -1 is 0xFFFFFFFF.
    if (value.AsBinary >= uint32_t(Constants::SPUSoundChannels)) return true;
    spu.Registers.SelectedChannel = value.AsInteger();
    spu.UpdateSelection();
    return true;
}

// The length belongs to the loaded samples; the channel state changes only by commands.
bool RefuseWrite(V32SPU&, V32Word) {
    return false;
}
// Both ports answer every write with failure, so WritePort returns false for them.
constexpr auto WriteSPUSoundLength = RefuseWrite;
constexpr auto WriteSPUChannelState = RefuseWrite;

bool WriteSPUSoundPlayWithLoop(V32SPU& spu, V32Word value) {
    // Affects only channels started afterwards, since PlayChannel copies this into the channel
    // when it starts anew.
    spu.SelectedSound->PlayWithLoop = AsFlag(value);
    return true;
}

// The loop never ends before it starts: each end gives way to the other.
bool WriteSPUSoundLoopStart(V32SPU& spu, V32Word value) {
    SPUSound& sound = *spu.SelectedSound;
    // For example, with length 100 and LoopEnd 40, writing 70 sets LoopStart to 40.
    sound.LoopStart = std::min(ClampToSound(value.AsInteger(), sound), sound.LoopEnd);
    return true;
}

bool WriteSPUSoundLoopEnd(V32SPU& spu, V32Word value) {
    SPUSound& sound = *spu.SelectedSound;
    // For example, with LoopStart 40, writing 10 sets LoopEnd to 40.
    sound.LoopEnd = std::max(ClampToSound(value.AsInteger(), sound), sound.LoopStart);
    return true;
}

// Only a stopped channel takes another sound, so a playing one never changes under the mixer.
bool WriteSPUChannelAssignedSound(V32SPU& spu, V32Word value) {
    SPUChannel& channel = *spu.SelectedChannel;
    // A channel that is playing or paused keeps its sound without any error.
    if (AcceptsSound(spu, value.AsInteger()) && channel.State == ChannelStopped)
        channel.AssignedSound = value.AsInteger();
    return true;
}

bool WriteSPUChannelVolume(V32SPU& spu, V32Word value) {
    SetClamped(spu.SelectedChannel->Volume, value, 8.0f);
    return true;
}

bool WriteSPUChannelSpeed(V32SPU& spu, V32Word value) {
    SetClamped(spu.SelectedChannel->Speed, value, 128.0f);
    return true;
}

bool WriteSPUChannelLoopEnabled(V32SPU& spu, V32Word value) {
    spu.SelectedChannel->LoopEnabled = AsFlag(value);
    return true;
}

bool WriteSPUChannelPosition(V32SPU& spu, V32Word value) {
    SPUChannel& channel = *spu.SelectedChannel;
    // Clamped to the channel's assigned sound and set as a whole sample, so the fractional part is
    // lost.
    channel.Position = ClampToSound(value.AsInteger(), spu.GetChannelSound(channel));
    return true;
}

using SPUPortWriter = PortWriter<V32SPU>;
constexpr std::array<SPUPortWriter, NumberOfSPUPorts> SPUPortWriterTable = BuildPortWriterTable<V32SPU>({
    {SPUCommand, WriteSPUCommand},
    {SPUGlobalVolume, WriteSPUGlobalVolume},
    {SPUSelectedSound, WriteSPUSelectedSound},
    {SPUSelectedChannel, WriteSPUSelectedChannel},
    {SPUSoundLength, WriteSPUSoundLength},
    {SPUSoundPlayWithLoop, WriteSPUSoundPlayWithLoop},
    {SPUSoundLoopStart, WriteSPUSoundLoopStart},
    {SPUSoundLoopEnd, WriteSPUSoundLoopEnd},
    {SPUChannelState, WriteSPUChannelState},
    {SPUChannelAssignedSound, WriteSPUChannelAssignedSound},
    {SPUChannelVolume, WriteSPUChannelVolume},
    {SPUChannelSpeed, WriteSPUChannelSpeed},
    {SPUChannelLoopEnabled, WriteSPUChannelLoopEnabled},
    {SPUChannelPosition, WriteSPUChannelPosition},
});

} // namespace

bool V32SPU::ReadPort(int32_t localPort, V32Word& result) {
    // Both pointers are dereferenced for every port, so they must always be set. The constructor's
    // UpdateSelection sets them.
    const SPUSound& sound = *SelectedSound;
    const SPUChannel& channel = *SelectedChannel;
    switch (localPort) {
    case SPUGlobalVolume:
    case SPUSelectedSound:
    case SPUSelectedChannel:
        // Views the register block as four words and returns word n for port n.
        result = std::bit_cast<SPUWords>(Registers)[static_cast<size_t>(localPort)];
        break;
    case SPUSoundLength: result = V32Word::FromInteger(sound.Length); break;
    case SPUSoundPlayWithLoop: result = V32Word::FromInteger(sound.PlayWithLoop); break;
    case SPUSoundLoopStart: result = V32Word::FromInteger(sound.LoopStart); break;
    case SPUSoundLoopEnd: result = V32Word::FromInteger(sound.LoopEnd); break;
    case SPUChannelState: result = V32Word::FromInteger(channel.State); break;
    case SPUChannelAssignedSound: result = V32Word::FromInteger(channel.AssignedSound); break;
    case SPUChannelVolume: result = V32Word::FromFloat(channel.Volume); break;
    case SPUChannelSpeed: result = V32Word::FromFloat(channel.Speed); break;
    case SPUChannelLoopEnabled: result = V32Word::FromInteger(channel.LoopEnabled); break;
    // The fractional position is truncated toward zero.
    case SPUChannelPosition: result = V32Word::FromInteger(static_cast<int32_t>(channel.Position)); break;
    default: return false; // the command port and ports past the last
    }
    return true;
}

bool V32SPU::WritePort(int32_t localPort, V32Word value) {
    // Each port is dispatched to its writer in SPUPortWriterTable.
    return WriteThroughTable(SPUPortWriterTable, *this, localPort, value);
}

} // namespace V32
