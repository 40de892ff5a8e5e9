// The BIOS generator's own rules: the program padded to its fixed size with the texture layout
// at hand, clear messages when it cannot be built, and a chime that ends in silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tools/biosgen/bios_image.h"
#include "tools/biosgen/chime.h"
#include "tools/biosgen/texture_layout.h"

namespace {

using namespace biosgen;

std::string BuildError(const std::vector<SourceFile>& files) {
    try {
        assembleBiosProgram(files);
    } catch (const BiosError& error) {
        return error.what();
    }
    return "no error";
}

TEST(BiosGenerator, JoinsTheFilesAfterTheLayoutAndPadsTheProgram) {
    const auto words =
        assembleBiosProgram({{"a.asm", "MOV R0, LOGO_LEFT"}, {"b.asm", "MOV R1, GLYPH_HEIGHT\n"}});
    ASSERT_EQ(words.size(), BiosProgramWords);
    EXPECT_EQ(words[1], static_cast<uint32_t>(Logo.left));
    EXPECT_EQ(words[3], static_cast<uint32_t>(GlyphHeight));
    EXPECT_TRUE(std::all_of(words.begin() + 4, words.end(), [](uint32_t word) { return word == 0; }));
}

TEST(BiosGenerator, NamesTheFileAndLineOfAnAssemblyError) {
    EXPECT_EQ(BuildError({{"a.asm", "HLT\n"}, {"b.asm", "HLT\nNOPE\n"}}),
              "b.asm:2: unknown instruction 'NOPE'");
    // A first file without a final line end must not shift the lines of the next.
    EXPECT_EQ(BuildError({{"a.asm", "HLT"}, {"b.asm", "NOPE"}}), "b.asm:1: unknown instruction 'NOPE'");
}

TEST(BiosGenerator, RefusesAProgramLongerThanTheImageHolds) {
    std::string source;
    for (size_t word = 0; word <= BiosProgramWords; ++word)
        source += ".integer 0\n";
    EXPECT_EQ(BuildError({{"long.asm", source}}),
              "the BIOS program has 5056 words, but the image has room for 5055");
}

TEST(BiosChime, RingsForUnderASecondThenIsSilent) {
    const auto samples = synthesiseChime().samples;
    ASSERT_EQ(samples.size(), static_cast<size_t>(ChimeSamples));
    auto loudness = [](V32::SPUSample s) {
        return std::max(std::abs(s.LeftSample), std::abs(s.RightSample));
    };
    const auto firstTenth = samples.begin() + ChimeSampleRate / 10;
    const int start = loudness(*std::max_element(samples.begin(), firstTenth,
                                                 [&](auto a, auto b) { return loudness(a) < loudness(b); }));
    EXPECT_GT(start, 16'000) << "it starts loud";
    EXPECT_LT(start, 32'767) << "without clipping";
    EXPECT_TRUE(std::all_of(samples.begin() + ChimeSampleRate * 3 / 4, samples.end(), [](V32::SPUSample s) {
        return s == V32::SPUSample{};
    })) << "silent from 0.75 s on";
}

} // namespace
