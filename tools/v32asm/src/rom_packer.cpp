// Writes the ROM container: a 128-byte header, then the program, video and audio sections back
// to back, every integer little-endian. The contents are checked against the console's
// limits first, so that a file this packer writes is a file the console loads.
#include <string>

#include "v32asm/rom.h"

namespace v32asm {

namespace {

// Limits for one kind of ROM, which check enforces, and the signature that pack writes first.
struct RomKind {
    const char* signature;
    const char* name;
    uint64_t maximumProgramWords;
    size_t minimumTextures, maximumTextures;
    size_t minimumSounds, maximumSounds;
    uint64_t maximumSamplesPerSound, maximumTotalSamples;
};

// A cartridge may hold zero textures and zero sounds. One constant bounds both a single sound and
// all sounds together.
constexpr RomKind Cartridge{"V32-CART",
                            "cartridge",
                            V32::Constants::CartridgeProgramROMMaximumSize,
                            0,
                            V32::Constants::GPUMaximumCartridgeTextures,
                            0,
                            V32::Constants::SPUMaximumCartridgeSounds,
                            V32::Constants::SPUMaximumCartridgeSamples,
                            V32::Constants::SPUMaximumCartridgeSamples};
// A BIOS holds exactly one texture and one sound.
constexpr RomKind Bios{"V32-BIOS",
                       "BIOS",
                       V32::Constants::BiosProgramROMMaximumSize,
                       1,
                       1,
                       1,
                       1,
                       V32::Constants::SPUMaximumBiosSamples,
                       V32::Constants::SPUMaximumBiosSamples};

// The header is signature 8, two format words 8, title 64, four content words 16, six section
// words 24 and two reserved words 8, for 128 bytes.
constexpr uint32_t HeaderSize = 128;
constexpr uint32_t TitleFieldSize = 64;
// Each section header is an 8-byte tag followed by its count words: one for the program, width and
// height for a texture, one for a sound.
constexpr uint32_t ProgramHeaderSize = 12, TextureHeaderSize = 16, SoundHeaderSize = 12;

[[noreturn]] void fail(const std::string& reason) {
    throw RomError(reason);
}

// A BIOS with two textures fails with "a BIOS holds exactly 1 texture, not 2". The plural "s" is
// dropped when the maximum is 1.
void checkCount(const RomKind& kind, size_t count, size_t minimum, size_t maximum, const std::string& what) {
    if (count >= minimum && count <= maximum) return;
    const std::string expected = minimum == maximum ? "exactly " : "at most ";
    fail(std::string("a ") + kind.name + " holds " + expected + std::to_string(maximum) + " " + what +
         (maximum == 1 ? "" : "s") + ", not " + std::to_string(count));
}

void check(const RomKind& kind, const RomContents& contents) {
    if (contents.title.size() > MaximumTitleLength)
        fail("the title is longer than " + std::to_string(MaximumTitleLength) + " bytes");
    // An empty program is rejected for both kinds.
    if (contents.program.empty()) fail("the program is empty");
    if (contents.program.size() > kind.maximumProgramWords)
        fail(std::string("a ") + kind.name + " program holds at most " +
             std::to_string(kind.maximumProgramWords) + " words, not " +
             std::to_string(contents.program.size()));
    checkCount(kind, contents.textures.size(), kind.minimumTextures, kind.maximumTextures, "texture");
    checkCount(kind, contents.sounds.size(), kind.minimumSounds, kind.maximumSounds, "sound");

    for (size_t k = 0; k < contents.textures.size(); ++k) {
        const Texture& texture = contents.textures[k];
        const std::string name = "texture " + std::to_string(k);
        const std::string size = std::to_string(texture.width) + "x" + std::to_string(texture.height);
        const auto limit = uint32_t(V32::Constants::GPUTextureSize);
        if (texture.width < 1 || texture.width > limit || texture.height < 1 || texture.height > limit)
            fail(name + " is " + size + " pixels; textures are 1x1 up to 1024x1024");
        // A 2x3 texture must supply exactly 6 pixels.
        if (texture.pixels.size() != uint64_t(texture.width) * texture.height)
            fail(name + " has " + std::to_string(texture.pixels.size()) + " pixels, but " + size + " needs " +
                 std::to_string(uint64_t(texture.width) * texture.height));
    }

    // Totals are summed in 64 bits, so adding many sounds cannot wrap before the comparison.
    uint64_t totalSamples = 0;
    for (size_t k = 0; k < contents.sounds.size(); ++k) {
        const size_t samples = contents.sounds[k].samples.size();
        const std::string name = "sound " + std::to_string(k);
        if (samples == 0) fail(name + " is empty");
        if (samples > kind.maximumSamplesPerSound)
            fail(name + " has " + std::to_string(samples) + " samples; a " + kind.name +
                 " sound holds at most " + std::to_string(kind.maximumSamplesPerSound));
        totalSamples += samples;
    }
    if (totalSamples > kind.maximumTotalSamples)
        fail("the sounds have " + std::to_string(totalSamples) + " samples together; a " + kind.name +
             " holds at most " + std::to_string(kind.maximumTotalSamples));
}

class ByteWriter {
  public:
    // Reserves the exact final file size computed by pack.
    explicit ByteWriter(size_t size) { bytes_.reserve(size); }

    // Little-endian: 0x11223344 is written as 44 33 22 11.
    void word(uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes_.push_back(static_cast<uint8_t>(value >> shift));
    }
    // Writes two's complement, low byte first, so -2 is written as FE FF.
    void half(int16_t value) {
        const auto bits = static_cast<uint16_t>(value);
        bytes_.push_back(static_cast<uint8_t>(bits));
        bytes_.push_back(static_cast<uint8_t>(bits >> 8));
    }
    // Pads with zero bytes up to fieldSize, with no terminator when the text fills the field. The
    // text must not be longer than fieldSize.
    void text(const std::string& text, size_t fieldSize) {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        bytes_.resize(bytes_.size() + fieldSize - text.size(), 0);
    }
    // Moves the buffer out, leaving the writer empty.
    std::vector<uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
};

// Section sizes fit in 32 bits: the console's limits keep a whole ROM below 3 GiB.
std::vector<uint8_t> pack(const RomKind& kind, const RomContents& contents) {
    // Validation comes first, so the size arithmetic below only sees counts within the console's
    // limits.
    check(kind, contents);
    // For 100 program words this is 12 + 400 = 412 bytes.
    const auto programSize = static_cast<uint32_t>(ProgramHeaderSize + 4 * contents.program.size());
    uint32_t videoSize = 0, audioSize = 0;
    for (const Texture& texture : contents.textures)
        videoSize += static_cast<uint32_t>(TextureHeaderSize + 4 * texture.pixels.size());
    for (const Sound& sound : contents.sounds)
        audioSize += static_cast<uint32_t>(SoundHeaderSize + 4 * sound.samples.size());
    // With that program and one 2x2 texture, video starts at 540, is 16 + 16 = 32 bytes long, and
    // audio starts at 572.
    const uint32_t videoStart = HeaderSize + programSize, audioStart = videoStart + videoSize;

    ByteWriter out(audioStart + audioSize);
    out.text(kind.signature, 8);
    out.word(1); // the V32 version these files follow
    out.word(0); // and its revision
    out.text(contents.title, TitleFieldSize);
    out.word(contents.version);
    out.word(contents.revision);
    out.word(static_cast<uint32_t>(contents.textures.size()));
    out.word(static_cast<uint32_t>(contents.sounds.size()));
    // Section offsets and sizes in the order the header defines. The sections are written below in
    // that same order.
    for (const uint32_t field : {HeaderSize, programSize, videoStart, videoSize, audioStart, audioSize})
        out.word(field);
    out.word(0); // reserved
    out.word(0);

    // The sections follow the header directly, so their real positions match the offsets just
    // written.
    out.text("V32-VBIN", 8);
    out.word(static_cast<uint32_t>(contents.program.size()));
    for (const uint32_t word : contents.program)
        out.word(word);
    for (const Texture& texture : contents.textures) {
        out.text("V32-VTEX", 8);
        out.word(texture.width);
        out.word(texture.height);
        // Each pixel takes one word, matching the 4 bytes per pixel counted in videoSize.
        for (const V32::GPUColor pixel : texture.pixels)
            out.word(pixel.ToWord().AsBinary);
    }
    for (const Sound& sound : contents.sounds) {
        out.text("V32-VSND", 8);
        out.word(static_cast<uint32_t>(sound.samples.size()));
        // Each stereo sample takes 4 bytes, left half then right half, matching the 4 bytes per
        // sample counted in audioSize.
        for (const V32::SPUSample sample : sound.samples) {
            out.half(sample.LeftSample);
            out.half(sample.RightSample);
        }
    }
    return out.take();
}

} // namespace

// Both entry points share pack and differ only in the limits and the signature.
std::vector<uint8_t> packCartridge(const RomContents& contents) {
    return pack(Cartridge, contents);
}
std::vector<uint8_t> packBios(const RomContents& contents) {
    return pack(Bios, contents);
}

} // namespace v32asm
