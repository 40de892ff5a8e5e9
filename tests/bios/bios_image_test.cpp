// The built standard BIOS image: its size and header fields, the embedded copy against the file
// the build wrote, and the console loading it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/console.h"
#include "libretro/embedded_bios.h"
#include "tests/support/callback_recorder.h"
#include "tests/support/temporary_folder.h"
#include "v32asm/testing.h"

namespace {

// The sections below add up to this: 128 + 20 232 = 20 360, the video start; 20 360 + 629 776 =
// 650 136, the audio start; 650 136 + 422 924 = 1 073 060.
static_assert(embedded_StandardBiosSize == 1'073'060);

// Copied byte by byte, so the offset does not need to be a multiple of four.
uint32_t WordAt(size_t offset) {
    uint32_t word;
    std::memcpy(&word, embedded_StandardBios + offset, sizeof(word));
    return word;
}

std::string TextAt(size_t offset, size_t size) {
    return {reinterpret_cast<const char*>(embedded_StandardBios) + offset, size};
}

TEST(BiosImage, HeaderAndSectionsHaveTheStandardLayout) {
    EXPECT_EQ(TextAt(0, 8), "V32-BIOS");
    // The title field is 64 bytes long: the 17 characters of the title, then 47 zero bytes.
    EXPECT_EQ(TextAt(16, 64), "V32 standard BIOS" + std::string(47, '\0'));
    // Each section starts with an 8-byte tag, and its first word follows the tag. The program's
    // size is 8 + 4 + 5 055 × 4 = 20 232. The texture's size is 8 + 8 + 480 × 328 × 4 = 629 776.
    // The sound's size is 8 + 4 + 105 728 × 4 = 422 924.
    const struct {
        size_t offset;
        uint32_t value;
        const char* field;
    } fields[] = {
        {8, 1, "V32 version"},
        {12, 0, "V32 revision"},
        {80, 1, "ROM version"},
        {84, 2, "ROM revision"},
        {88, 1, "number of textures"},
        {92, 1, "number of sounds"},
        {96, 128, "program ROM start"},
        {100, 20'232, "program ROM size"},
        {104, 20'360, "video ROM start"},
        {108, 629'776, "video ROM size"},
        {112, 650'136, "audio ROM start"},
        {116, 422'924, "audio ROM size"},
        {120, 0, "reserved"},
        {124, 0, "reserved"},
        {136, 5'055, "program words"},
        {20'368, 480, "texture width"},
        {20'372, 328, "texture height"},
        {650'144, 105'728, "sound samples"},
    };
    for (const auto& field : fields)
        EXPECT_EQ(WordAt(field.offset), field.value) << field.field << " at byte " << field.offset;
    // Each section's tag sits at the start offset that the header gives for it.
    EXPECT_EQ(TextAt(128, 8), "V32-VBIN");
    EXPECT_EQ(TextAt(20'360, 8), "V32-VTEX");
    EXPECT_EQ(TextAt(650'136, 8), "V32-VSND");
}

TEST(BiosImage, EmbeddedBytesAreTheFileTheBuildWrote) {
    // The file is compared in full, so any change to the image that is not also in the embedded
    // array fails here.
    const std::string file = testing_support::ReadFile(BIOS_IMAGE_FILE);
    ASSERT_EQ(file.size(), embedded_StandardBiosSize);
    EXPECT_EQ(std::memcmp(file.data(), embedded_StandardBios, file.size()), 0);
}

TEST(BiosImage, ConsoleLoadsIt) {
    // Loading the BIOS reports its texture and its log lines as callbacks, and the recorder
    // collects them.
    testing_support::CallbackRecorder recorder;
    V32::V32Console console;
    auto stream =
        v32asm::romStream({embedded_StandardBios, embedded_StandardBios + embedded_StandardBiosSize});
    console.LoadBiosData(stream);

    EXPECT_TRUE(console.HasBios());
    EXPECT_EQ(console.BiosTitle, "V32 standard BIOS");
    EXPECT_EQ(console.BiosVersion, 1);
    EXPECT_EQ(console.BiosRevision, 2);
    EXPECT_EQ(console.BiosProgramROM.Size(), 5'055);
    EXPECT_EQ(console.SPU.Sound(-1).Length, 105'728);
    ASSERT_EQ(recorder.Textures.size(), 1u);
    // The BIOS texture and the BIOS sound both use the id -1, apart from cartridge ids, which
    // start at 0.
    EXPECT_EQ(recorder.Textures[0].Id, -1);
    EXPECT_NE(std::ranges::find(recorder.Log, "BIOS texture is 480x328"), recorder.Log.end());
    EXPECT_EQ(recorder.Log.back(), "Finished loading BIOS");
}

} // namespace
