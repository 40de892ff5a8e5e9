#include "spu.h"

namespace V32 {

bool V32SPU::ReadPort(int32_t, V32Word&) {
    return false;
}
bool V32SPU::WritePort(int32_t, V32Word) {
    return false;
}

void V32SPU::Reset() {
    OutputBuffer = SPUOutputBuffer{};
}

void V32SPU::UpdateOutputBuffer() {
    ++OutputBuffer.Sequence;
}

void V32SPU::StopAllChannels() {}

void V32SPU::LoadSound(int32_t soundId, std::vector<SPUSample>&& samples) {
    SPUSound& sound = Sound(soundId);
    sound.Samples = std::move(samples);
    sound.Length = static_cast<int32_t>(sound.Samples.size());
}

void V32SPU::UnloadSound(int32_t soundId) {
    SPUSound& sound = Sound(soundId);
    sound.Samples.clear();
    sound.Samples.shrink_to_fit();
    sound.Length = 0;
}

} // namespace V32
