/*
 * Each frame is packed into one 32-bit atomic, so a slot is always read and written whole. The
 * writer advances a private index and publishes it once per batch. Pull copies only what was
 * published, pads the rest with silence, then publishes its read index.
 */
#include "player/audio_ring.h"

#include <algorithm>
#include <bit>

namespace veltrano::host {

namespace {
uint32_t Pack(StereoFrame frame) {
    return std::bit_cast<uint32_t>(frame);
}
StereoFrame Unpack(uint32_t bits) {
    return std::bit_cast<StereoFrame>(bits);
}
} // namespace

uint32_t AudioRing::Fill() const {
    // Adding Capacity keeps the wrapped difference right: write 5 and read 16,380 give (5 − 16,380
    // + 16,384) % 16,384 = 9 frames.
    return (WriteIndex.load(std::memory_order_acquire) - ReadIndex.load(std::memory_order_acquire) +
            Capacity) %
           Capacity;
}

AudioRing::Writer::Writer(AudioRing& ring)
    : Ring(ring), Index(ring.WriteIndex.load(std::memory_order_relaxed)) {}

void AudioRing::Writer::Put(StereoFrame frame) {
    // Frames past a full ring are dropped rather than overwriting unread ones.
    if (Full()) return;
    Ring.Frames[Index].store(Pack(frame), std::memory_order_release);
    Index = (Index + 1) % Capacity;
}

void AudioRing::Writer::Publish() {
    // Stores to the slots come before this, so the consumer sees them once it sees the index.
    Ring.WriteIndex.exchange(Index, std::memory_order_acq_rel);
}

void AudioRing::TrimAbove(uint32_t limit, uint32_t keep) {
    if (Fill() <= limit) return;
    // Write 100 with keep 2,048 moves the read index to (100 + 16,384 − 2,048) % 16,384 = 14,436.
    ReadIndex.store((WriteIndex.load(std::memory_order_acquire) + Capacity - keep) % Capacity,
                    std::memory_order_release);
}

void AudioRing::Clear() {
    WriteIndex.store(0);
    ReadIndex.store(0);
}

void AudioRing::Pull(StereoFrame* out, size_t count) {
    uint32_t read = ReadIndex.load(std::memory_order_acquire);
    const uint32_t write = WriteIndex.load(std::memory_order_acquire);
    const size_t available = (write - read + Capacity) % Capacity;
    const size_t copied = std::min(count, available);
    for (size_t k = 0; k < copied; ++k) {
        out[k] = Unpack(Frames[read].load(std::memory_order_acquire));
        read = (read + 1) % Capacity;
    }
    std::fill(out + copied, out + count, StereoFrame{});
    ReadIndex.exchange(read, std::memory_order_acq_rel);
}

} // namespace veltrano::host
