// Loading BIOS and cartridge ROM files: a 128-byte header, then the program, video and audio
// sections back to back. Every check fails with its own message through ThrowException; the
// counts inside the sections are checked against what the file still holds before anything
// is allocated for them, so a truncated or crafted file can never make the loader read past
// its end or reserve memory for data that is not there.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

#include "core/callbacks.h"
#include "core/console.h"
#include "core/file_helpers.h"

namespace V32 {

namespace {

// Mirrors the 128-byte file header byte for byte, because ROMReader fills it with one raw read;
// the static_assert below keeps a field change from going unnoticed.
struct ROMFileHeader {
    char Signature[8];
    uint32_t V32Version;
    uint32_t V32Revision;
    char Title[64];
    uint32_t ROMVersion;
    uint32_t ROMRevision;
    uint32_t NumberOfTextures;
    uint32_t NumberOfSounds;
    uint32_t ProgramROMStart;
    uint32_t ProgramROMSize;
    uint32_t VideoROMStart;
    uint32_t VideoROMSize;
    uint32_t AudioROMStart;
    uint32_t AudioROMSize;
    uint32_t Reserved[2];

    // Only the first 63 bytes count: the last one is treated as a terminator.
    std::string TitleText() const { return std::string(Title, strnlen(Title, sizeof(Title) - 1)); }
};
static_assert(sizeof(ROMFileHeader) == 128);

// Shared by every Require failure, whether the header's counts or a section's own count asked for
// more than the file holds.
constexpr const char* TruncatedSectionMessage =
    "Incorrect V32 file format (section contents run past the end of the file)";

// The staging buffer every texture passes through on its way to the renderer.
std::array<GPUColor, Constants::GPUTextureSize * Constants::GPUTextureSize> LoadedTexture;

// Sequential reads from a ROM stream that refuse to go past the end of the file.
class ROMReader {
  public:
    // Measures the file by seeking to its end and then rewinds, so reading always begins at byte 0
    // whatever position the stream had. A failed tellg gives -1, which becomes a size of 0, and
    // ReadFileHeader then rejects the file as too small.
    explicit ROMReader(std::istream& input) : Input(input) {
        Input.seekg(0, std::ios::end);
        const std::streamoff end = Input.tellg();
        FileSize = end < 0 ? 0 : static_cast<uint64_t>(end);
        Input.seekg(0, std::ios::beg);
    }

    uint64_t Size() const { return FileSize; }

    // Fails before any allocation when the file cannot hold the requested bytes.
    void Require(uint64_t bytes) const {
        // Position never exceeds FileSize, because every read passes through here first, so the
        // subtraction cannot wrap. With FileSize 200 and Position 128, a request of 80 bytes fails
        // since only 72 remain.
        if (bytes > FileSize - Position) Fail(TruncatedSectionMessage);
    }

    void Read(void* target, uint64_t bytes) {
        Require(bytes);
        Input.read(static_cast<char*>(target), static_cast<std::streamsize>(bytes));
        // Catches stream errors even when the size check passed, such as a read that stops short.
        if (!Input) Fail("Cannot read V32 file contents");
        Position += bytes;
    }

    template <typename T> T Read() {
        T value;
        Read(&value, sizeof(T));
        return value;
    }

    // The size is checked before the vector is built, so a count of billions from a crafted file
    // fails without allocating. The product is taken in 64 bits, so a 32-bit count times the
    // element size cannot wrap.
    template <typename T> std::vector<T> ReadArray(uint32_t count) {
        Require(uint64_t(count) * sizeof(T));
        std::vector<T> values(count);
        Read(values.data(), uint64_t(count) * sizeof(T));
        return values;
    }

  private:
    std::istream& Input;
    uint64_t FileSize = 0;
    // Bytes consumed so far, advanced only after a successful read.
    uint64_t Position = 0;
};

// Opens the program section and each sound: an 8-byte signature followed by a count of words or
// samples, 12 bytes in all.
struct SectionHeader {
    char Signature[8];
    uint32_t Count;
};

// Opens each texture and is immediately followed by Width times Height colours, stored row by row
// with nothing between rows.
struct TextureHeader {
    char Signature[8];
    uint32_t Width;
    uint32_t Height;
};

ROMFileHeader ReadFileHeader(ROMReader& reader) {
    // Both size checks run before the header is read, so a short or misaligned file gets its own
    // message rather than the truncation one.
    if (reader.Size() % 4 != 0) Fail("Incorrect V32 file format (file size must be a multiple of 4)");
    if (reader.Size() < 128) Fail("Incorrect V32 file format (file is too small)");
    return reader.Read<ROMFileHeader>();
}

// Sums are taken in 64 bits so that a crafted header cannot pass by wrapping around.
void CheckPlacement(const ROMFileHeader& header, uint64_t fileSize) {
    // The sections must sit back to back and end exactly at the file's end. With a program section
    // of 4000 bytes, video must start at 4128.
    if (header.ProgramROMStart != 128)
        Fail("Incorrect V32 file format (program ROM is not located after file header)");
    if (uint64_t(header.ProgramROMStart) + header.ProgramROMSize != header.VideoROMStart)
        Fail("Incorrect V32 file format (video ROM is not located after program ROM)");
    if (uint64_t(header.VideoROMStart) + header.VideoROMSize != header.AudioROMStart)
        Fail("Incorrect V32 file format (audio ROM is not located after video ROM)");
    if (uint64_t(header.AudioROMStart) + header.AudioROMSize != fileSize)
        Fail("Incorrect V32 file format (file size does not match indicated ROM contents)");
}

// Both bounds are inclusive, so 1 and GPUTextureSize itself pass while 0 fails.
bool ValidTextureSize(uint32_t size) {
    return size >= 1 && size <= uint32_t(Constants::GPUTextureSize);
}

// Reads a texture's rows into the top-left corner of the zeroed staging buffer and hands it over.
void LoadTexturePixels(ROMReader& reader, const TextureHeader& header, int textureId) {
    // The whole texture is checked up front, so a truncated texture fails before the staging
    // buffer is touched.
    reader.Require(uint64_t(header.Width) * header.Height * sizeof(GPUColor));
    // One memset rather than a loop over a million colours, which coverage-instrumented
    // builds (the fuzz targets) would slow to a crawl.
    static_assert(std::is_trivially_copyable_v<GPUColor>);
    // Zeroing first keeps a smaller texture from carrying over pixels of the one loaded before it.
    std::memset(static_cast<void*>(LoadedTexture.data()), 0, sizeof(LoadedTexture));
    // Each file row of Width colours lands at the start of a GPUTextureSize-wide buffer row. For a
    // 3x2 texture, the second row starts at element GPUTextureSize and the rest of the buffer
    // stays zero.
    for (uint32_t row = 0; row < header.Height; ++row)
        reader.Read(&LoadedTexture[size_t(row) * Constants::GPUTextureSize],
                    uint64_t(header.Width) * sizeof(GPUColor));
    // The id is -1 for the BIOS texture and the loop index for cartridge textures.
    Callbacks::LoadTexture(textureId, LoadedTexture.data());
}

std::string Seconds(uint32_t samples) {
    char text[32];
    // At 44,100 samples a second, 88,200 samples print as 2.000000, and even the largest 32-bit
    // count fits the buffer.
    std::snprintf(text, sizeof(text), "%f", static_cast<float>(samples) / 44100.0f);
    return text;
}

} // namespace

void V32Console::LoadBiosFile(const std::string& path) {
    Log("Loading bios file");
    Log(Quoted("File path: ", path));
    std::ifstream input = OpenInputFile(path);
    if (!input) Fail("Cannot open BIOS file");
    LoadBiosData(input);
    // Set only after the data has loaded, because each check fails by throwing.
    BiosFileName = GetPathFileName(path);
}

void V32Console::LoadBiosData(std::istream& input) {
    Log("Loading bios data");
    UnloadBios();

    ROMReader reader(input);
    const ROMFileHeader header = ReadFileHeader(reader);
    // Testing the cartridge signature first gives a more specific message for that mix-up than the
    // generic signature error below.
    if (CheckSignature(header.Signature, "V32-CART"))
        Fail("Input V32 ROM cannot be loaded as a BIOS (is it a cartridge instead)");
    if (!CheckSignature(header.Signature, "V32-BIOS"))
        Fail("Incorrect V32 file format (file does not have a valid signature)");
    // Only version 0 or 1 with revision 0 is accepted.
    if (header.V32Version > 1 || header.V32Revision != 0)
        Fail("This BIOS was made for a more recent version of V32. Please use an updated emulator");
    Log(Quoted("BIOS title: ", header.TitleText()));
    // A BIOS holds exactly one texture and one sound, which is all the code below reads.
    if (header.NumberOfTextures != 1) Fail("A BIOS video rom should have exactly 1 texture");
    if (header.NumberOfSounds != 1) Fail("A BIOS audio rom should have exactly 1 sound");
    // Runs before any section is read, so a header whose sections do not tile the file fails
    // before anything is allocated.
    CheckPlacement(header, reader.Size());

    const auto program = reader.Read<SectionHeader>();
    if (!CheckSignature(program.Signature, "V32-VBIN")) Fail("BIOS binary does not have a valid signature");
    if (program.Count == 0 || program.Count > uint32_t(Constants::BiosProgramROMMaximumSize))
        Fail("BIOS binary does not have a correct size (from 1 word up to 1M words)");
    // ReadArray checks that the file has room before allocating, and Connect takes the resulting
    // vector over by move.
    BiosProgramROM.Connect(reader.ReadArray<V32Word>(program.Count));

    const auto texture = reader.Read<TextureHeader>();
    if (!CheckSignature(texture.Signature, "V32-VTEX")) Fail("BIOS texture does not have a valid signature");
    Log("BIOS texture is " + std::to_string(texture.Width) + "x" + std::to_string(texture.Height));
    if (!ValidTextureSize(texture.Width) || !ValidTextureSize(texture.Height))
        Fail("BIOS texture does not have correct dimensions (from 1x1 up to 1024x1024 pixels)");
    // -1 is the BIOS texture's id, which UnloadBios releases through UnloadBiosTexture.
    LoadTexturePixels(reader, texture, -1);

    const auto sound = reader.Read<SectionHeader>();
    if (!CheckSignature(sound.Signature, "V32-VSND")) Fail("BIOS sound does not have a valid signature");
    Log("BIOS sound is " + std::to_string(sound.Count) + " samples");
    if (sound.Count == 0 || sound.Count > uint32_t(Constants::SPUMaximumBiosSamples))
        Fail("BIOS sound does not have a correct length (from 1 up to 1M samples)");
    // -1 is also the BIOS sound's id, matched by UnloadSound(-1) in UnloadBios.
    SPU.LoadSound(-1, reader.ReadArray<SPUSample>(sound.Count));

    // The title and version numbers are set only after every section has been read.
    BiosTitle = header.TitleText();
    BiosVersion = static_cast<int32_t>(header.ROMVersion);
    BiosRevision = static_cast<int32_t>(header.ROMRevision);
    Log("Finished loading BIOS");
}

void V32Console::UnloadBios() {
    if (!HasBios()) return;
    Log("Unloading bios");
    BiosProgramROM.Disconnect();
    BiosFileName.clear();
    BiosTitle.clear();
    BiosVersion = BiosRevision = 0;
    Callbacks::UnloadBiosTexture();
    SPU.UnloadSound(-1);
}

void V32Console::LoadCartridge(const std::string& path) {
    Log("Loading cartridge");
    Log(Quoted("File path: ", path));
    // Unloading before the file is opened means even an unopenable path leaves the slot empty.
    UnloadCartridge();
    std::ifstream input = OpenInputFile(path);
    if (!input) Fail("Cannot open cartridge file");
    LoadCartridgeData(input);
    CartridgeController.CartridgeFileName = GetPathFileName(path);
    Log("Finished loading cartridge");
}

// Does not unload first. LoadCartridge empties the slot before calling it, and a direct caller
// must do the same.
void V32Console::LoadCartridgeData(std::istream& input) {
    ROMReader reader(input);
    const ROMFileHeader header = ReadFileHeader(reader);
    if (CheckSignature(header.Signature, "V32-BIOS"))
        Fail("Input V32 ROM cannot be loaded as a cartridge (is it a BIOS instead)");
    if (!CheckSignature(header.Signature, "V32-CART"))
        Fail("Incorrect V32 file format (file does not have a valid signature)");
    if (header.V32Version > 1 || header.V32Revision != 0)
        Fail("This cartridge was made for a more recent version of V32. Please use an updated emulator");
    Log(Quoted("Cartridge title: ", header.TitleText()));
    Log("Video ROM contains " + std::to_string(header.NumberOfTextures) + " textures");
    // Both counts are limited here, before CheckPlacement and before any section is read.
    if (header.NumberOfTextures > uint32_t(Constants::GPUMaximumCartridgeTextures))
        Fail("Video ROM contains too many textures (V32 GPU only allows up to 256)");
    Log("Audio ROM contains " + std::to_string(header.NumberOfSounds) + " sounds");
    if (header.NumberOfSounds > uint32_t(Constants::SPUMaximumCartridgeSounds))
        Fail("Audio ROM contains too many sounds (V32 SPU only allows up to 1024)");
    CheckPlacement(header, reader.Size());

    Log("Loading cartridge program ROM");
    const auto program = reader.Read<SectionHeader>();
    if (!CheckSignature(program.Signature, "V32-VBIN"))
        Fail("Cartridge binary does not have a valid signature");
    Log("-> Program ROM is " + std::to_string(program.Count) + " words");
    if (program.Count == 0 || program.Count > uint32_t(Constants::CartridgeProgramROMMaximumSize))
        Fail("Cartridge program ROM does not have a correct size (from 1 word up to 128M words)");
    CartridgeController.Connect(reader.ReadArray<V32Word>(program.Count));

    Log("Loading cartridge video ROM");
    // Textures are read in file order, and the loop index becomes each texture's id.
    for (uint32_t k = 0; k < header.NumberOfTextures; ++k) {
        const auto texture = reader.Read<TextureHeader>();
        if (!CheckSignature(texture.Signature, "V32-VTEX"))
            Fail("Cartridge texture does not have a valid signature");
        Log("-> Texture " + std::to_string(k) + ": " + std::to_string(texture.Width) + " x " +
            std::to_string(texture.Height) + " pixels");
        if (!ValidTextureSize(texture.Width) || !ValidTextureSize(texture.Height))
            Fail("Cartridge texture does not have correct dimensions (1x1 up to 1024x1024 pixels)");
        LoadTexturePixels(reader, texture, static_cast<int>(k));
    }
    GPU.InsertCartridgeTextures(static_cast<int32_t>(header.NumberOfTextures));

    Log("Loading cartridge audio ROM");
    // A running total kept in 64 bits, so adding many 32-bit counts cannot wrap.
    uint64_t totalSamples = 0;
    for (uint32_t k = 0; k < header.NumberOfSounds; ++k) {
        const auto sound = reader.Read<SectionHeader>();
        if (!CheckSignature(sound.Signature, "V32-VSND"))
            Fail("Cartridge sound does not have a valid signature");
        Log("-> Sound " + std::to_string(k) + ": " + std::to_string(sound.Count) + " samples (" +
            Seconds(sound.Count) + " seconds)");
        if (sound.Count == 0 || sound.Count > uint32_t(Constants::SPUMaximumCartridgeSamples))
            Fail("Cartridge sound does not have correct length (1 up to 256M samples)");
        // Checked before the samples are read, so each sound must fit both alone and together with
        // all before it. With a limit of L, sounds of L/2 and L/2 plus 1 each pass alone, but the
        // second fails here.
        if (totalSamples + sound.Count > uint64_t(Constants::SPUMaximumCartridgeSamples))
            Fail("Cartridge sounds contain too many total samples (V32 SPU only allows up to 256M total "
                 "samples)");
        totalSamples += sound.Count;
        SPU.LoadSound(static_cast<int32_t>(k), reader.ReadArray<SPUSample>(sound.Count));
    }

    // The counts and metadata are set only once every texture and sound has loaded.
    SPU.LoadedCartridgeSounds = static_cast<int32_t>(header.NumberOfSounds);
    CartridgeController.NumberOfSounds = static_cast<int32_t>(header.NumberOfSounds);
    CartridgeController.NumberOfTextures = static_cast<int32_t>(header.NumberOfTextures);
    CartridgeController.CartridgeTitle = header.TitleText();
    CartridgeController.ROMVersion = static_cast<int32_t>(header.ROMVersion);
    CartridgeController.ROMRevision = static_cast<int32_t>(header.ROMRevision);
}

void V32Console::UnloadCartridge() {
    if (!HasCartridge()) return;
    Log("Unloading cartridge");
    CartridgeController.Disconnect();
    CartridgeController.NumberOfTextures = CartridgeController.NumberOfSounds = 0;
    CartridgeController.CartridgeFileName.clear();
    CartridgeController.CartridgeTitle.clear();
    CartridgeController.ROMVersion = CartridgeController.ROMRevision = 0;
    GPU.RemoveCartridgeTextures();
    // Walks every possible sound index rather than LoadedCartridgeSounds, so it does not depend on
    // that count, which is set only after a complete load.
    for (int32_t sound = 0; sound < Constants::SPUMaximumCartridgeSounds; ++sound)
        SPU.UnloadSound(sound);
    SPU.LoadedCartridgeSounds = 0;
}

} // namespace V32
