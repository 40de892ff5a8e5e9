// RIFF WAVE files: the "fmt " and "data" chunks are found among any others, and only the
// one sample format the console plays is accepted.
#include <optional>
#include <string>

#include "v32asm/assets.h"

namespace v32asm {

namespace {
// The format tag of uncompressed PCM in a WAVE format chunk.
constexpr uint16_t PcmFormat = 1;

// Reads little-endian numbers and four-byte tags at byte offsets without checking bounds, so each
// offset plus the bytes it reads must lie inside the span.
class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // Two halves are joined little-endian: bytes 10 00 00 00 give 16.
    uint32_t word(size_t offset) const { return half(offset) | uint32_t(half(offset + 2)) << 16; }
    uint16_t half(size_t offset) const {
        return static_cast<uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
    }
    bool tagIs(size_t offset, std::string_view tag) const {
        return std::string_view(reinterpret_cast<const char*>(bytes_.data() + offset), 4) == tag;
    }

  private:
    std::span<const uint8_t> bytes_;
};

struct Format {
    uint16_t tag, channels, bitsPerSample;
    uint32_t sampleRate;
};

// The tests run in this order, so a file that is wrong in several ways reports only the first
// failure.
void check(const Format& format) {
    if (format.tag != PcmFormat)
        throw RomError("only uncompressed PCM sounds are supported, not format " +
                       std::to_string(format.tag));
    if (format.bitsPerSample != 16)
        throw RomError("sounds must have 16-bit samples, not " + std::to_string(format.bitsPerSample) +
                       "-bit");
    if (format.sampleRate != uint32_t(V32::Constants::SPUSamplingRate))
        throw RomError("sounds must be sampled at 44100 Hz, not " + std::to_string(format.sampleRate) +
                       " Hz");
    if (format.channels != 1 && format.channels != 2)
        throw RomError("sounds must be mono or stereo, not " + std::to_string(format.channels) + " channels");
}
} // namespace

Sound decodeWav(std::span<const uint8_t> bytes) {
    const ByteReader reader(bytes);
    if (bytes.size() < 12 || !reader.tagIs(0, "RIFF") || !reader.tagIs(8, "WAVE"))
        throw RomError("not a WAV file (no RIFF WAVE header)");

    std::optional<Format> format;
    std::optional<std::span<const uint8_t>> data;
    // Chunks follow one another, each padded to an even size.
    for (size_t offset = 12; offset + 8 <= bytes.size();) {
        const uint32_t size = reader.word(offset + 4);
        const size_t body = offset + 8;
        // The loop condition keeps body within bytes.size(), so this subtraction cannot wrap, and
        // a size whose body + size would overflow is refused too.
        if (size > bytes.size() - body)
            throw RomError("the '" + std::string(reinterpret_cast<const char*>(&bytes[offset]), 4) +
                           "' chunk runs past the end of the file");
        if (reader.tagIs(offset, "fmt ")) {
            if (size < 16) throw RomError("the format chunk is too short");
            // The fields sit at their WAVE offsets: tag at 0, channels at 2, sample rate at 4,
            // bits per sample at 14. A later fmt chunk replaces an earlier one, and a later data
            // chunk likewise.
            format = Format{reader.half(body), reader.half(body + 2), reader.half(body + 14),
                            reader.word(body + 4)};
        } else if (reader.tagIs(offset, "data")) {
            data = bytes.subspan(body, size);
        }
        // An odd size skips one pad byte, so a chunk at 12 of size 17 puts the next one at 38. If
        // the file ends before that, the loop stops because fewer than 8 bytes remain.
        offset = body + size + (size & 1);
    }
    if (!format) throw RomError("the file has no format chunk");
    if (!data) throw RomError("the file has no data chunk");
    check(*format);

    const ByteReader samples(*data);
    // Each frame takes two bytes per channel: 2 for mono, 4 for stereo. A trailing partial frame
    // is dropped, so 10 stereo bytes give 2 samples.
    const size_t frameBytes = 2u * format->channels;
    Sound sound;
    sound.samples.resize(data->size() / frameBytes);
    if (sound.samples.empty()) throw RomError("the sound has no samples");
    for (size_t k = 0; k < sound.samples.size(); ++k) {
        // The unsigned half is reinterpreted as signed, so 0xFFFF becomes -1.
        const auto left = static_cast<int16_t>(samples.half(k * frameBytes));
        // A mono sound plays the same sample on both sides.
        const auto right =
            format->channels == 2 ? static_cast<int16_t>(samples.half(k * frameBytes + 2)) : left;
        sound.samples[k] = {left, right};
    }
    return sound;
}

} // namespace v32asm
