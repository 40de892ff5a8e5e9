// The ring of stereo frames between the main thread, which resamples each console frame's
// sound into it, and the audio device's thread, which drains it. One producer, one consumer,
// no locks: frames are stored before the write index is published, and the consumer publishes
// the read index after copying.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace veltrano::host {

struct StereoFrame {
    int16_t Left = 0;
    int16_t Right = 0;
};

class AudioRing {
  public:
    static constexpr uint32_t Capacity = 16'384; // one slot always stays empty

    // Producer side (main thread).
    uint32_t Fill() const;
    // Appends frames until the ring is full; frames that do not fit are dropped.
    class Writer {
      public:
        explicit Writer(AudioRing& ring);
        bool Full() const { return (Index + 1) % Capacity == Ring.ReadIndex.load(std::memory_order_acquire); }
        void Put(StereoFrame frame);
        // Makes the frames put so far visible to the consumer.
        void Publish();

      private:
        AudioRing& Ring;
        uint32_t Index;
    };
    // Keeps only the newest frames when more than the limit are waiting.
    void TrimAbove(uint32_t limit, uint32_t keep);
    // Empties the ring (both indices to 0); only while no consumer runs.
    void Clear();

    // Consumer side (audio thread): copies up to count frames and fills the rest with silence.
    void Pull(StereoFrame* out, size_t count);

  private:
    std::array<std::atomic<uint32_t>, Capacity> Frames{};
    std::atomic<uint32_t> WriteIndex{0};
    std::atomic<uint32_t> ReadIndex{0};
};

} // namespace veltrano::host
