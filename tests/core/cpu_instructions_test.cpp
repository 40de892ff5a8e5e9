// Instruction semantics, each case a short program whose result lands in R0.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/program_runner.h"

namespace {

using testing_support::ProgramRunner;
using V32::V32Word;

// These helpers build the expected R0 word from an integer, a float or a raw bit pattern.
V32Word I(int32_t value) {
    return V32Word::FromInteger(value);
}
V32Word F(float value) {
    return V32Word::FromFloat(value);
}
V32Word B(uint32_t bits) {
    return V32Word::FromBinary(bits);
}
// These are the bit patterns of a quiet NaN and of negative zero, needed because a float
// comparison cannot tell those expected values apart.
constexpr uint32_t NaNBits = 0x7FC00000, NegativeZeroBits = 0x80000000;

struct Result {
    const char* Name;
    const char* Program;
    V32Word Expected; // R0 after the program
};

// Test listings show the case by name.
void PrintTo(const Result& testCase, std::ostream* out) {
    *out << testCase.Name;
}

class Instruction : public ::testing::TestWithParam<Result> {};

TEST_P(Instruction, LeavesR0) {
    ProgramRunner runner(GetParam().Program);
    runner.RunFrames(1);
    // A hardware error diverts to the BIOS error entry and leaves the CPU running until the next
    // frame, so a CPU that is not halted after one frame means the program failed, and R0 then
    // holds the error code.
    ASSERT_TRUE(runner.Console.IsCPUHalted()) << "the program raised a hardware error " << runner.Integer(0);
    // Comparing raw bits lets NaN results match and tells negative zero from zero.
    EXPECT_EQ(runner.Register(0).AsBinary, GetParam().Expected.AsBinary)
        << "as integer " << runner.Integer(0) << ", as float " << runner.Float(0);
}

// Worked cases: 0x7FFFFFFF + 1 wraps to the minimum. 0x10000 × 0x10001 = 0x100010000 keeps its low
// 32 bits, 0x10000. Division truncates toward zero (−7 / 2 = −3, remainder −1). The minimum
// divided by −1 gives the minimum, with remainder 0, instead of an error. ISGN negates. BNOT maps
// 0 to 1 and anything else to 0, while CIB maps anything nonzero to 1. SHL shifts left for
// positive counts and logically right for negative ones; counts 0 and ±32 leave the value
// unchanged, and 33 acts as 1.
const Result Integers[] = {
    {"IADD_wraps", "MOV R0, 0x7FFFFFFF\nIADD R0, 1", I(std::numeric_limits<int32_t>::min())},
    {"ISUB_register", "MOV R0, 5\nMOV R1, 7\nISUB R0, R1", I(-2)},
    {"IMUL_low_bits", "MOV R0, 0x10000\nIMUL R0, 0x10001", I(0x10000)},
    {"IDIV_truncates", "MOV R0, -7\nIDIV R0, 2", I(-3)},
    {"IMOD_sign_of_dividend", "MOV R0, -7\nIMOD R0, 2", I(-1)},
    {"IDIV_minimum_by_minus_one", "MOV R0, 0x80000000\nIDIV R0, -1", I(std::numeric_limits<int32_t>::min())},
    {"IMOD_minimum_by_minus_one", "MOV R0, 0x80000000\nIMOD R0, -1", I(0)},
    {"ISGN", "MOV R0, 5\nISGN R0", I(-5)},
    {"IMIN", "MOV R0, 5\nIMIN R0, -3", I(-3)},
    {"IMAX", "MOV R0, -5\nIMAX R0, -3", I(-3)},
    {"IABS", "MOV R0, -9\nIABS R0", I(9)},
    {"IABS_minimum_unchanged", "MOV R0, 0x80000000\nIABS R0", I(std::numeric_limits<int32_t>::min())},
    {"IEQ", "MOV R0, 3\nIEQ R0, 3", I(1)},
    {"INE", "MOV R0, 3\nINE R0, 3", I(0)},
    {"IGT_signed", "MOV R0, -1\nIGT R0, 1", I(0)},
    {"IGE", "MOV R0, 1\nIGE R0, 1", I(1)},
    {"ILT", "MOV R0, -1\nILT R0, 1", I(1)},
    {"ILE", "MOV R0, 2\nILE R0, 1", I(0)},
    {"NOT", "MOV R0, 0x0F0F0F0F\nNOT R0", B(0xF0F0F0F0)},
    {"AND", "MOV R0, 0xFF00FF00\nAND R0, 0x0FF00FF0", B(0x0F000F00)},
    {"OR", "MOV R0, 0xFF000000\nOR R0, 0xFF", B(0xFF0000FF)},
    {"XOR", "MOV R0, 0xFFFF0000\nXOR R0, 0xFF00FF00", B(0x00FFFF00)},
    {"BNOT_zero", "MOV R0, 0\nBNOT R0", I(1)},
    {"BNOT_other", "MOV R0, -4\nBNOT R0", I(0)},
    {"CIB", "MOV R0, -4\nCIB R0", I(1)},
    {"SHL_left", "MOV R0, 1\nSHL R0, 4", I(16)},
    {"SHL_by_32_unchanged", "MOV R0, 0x1234\nSHL R0, 32", I(0x1234)},
    {"SHL_by_minus_32_unchanged", "MOV R0, 0x1234\nSHL R0, -32", I(0x1234)},
    {"SHL_by_0_unchanged", "MOV R0, 0x1234\nSHL R0, 0", I(0x1234)},
    {"SHL_right_is_logical", "MOV R0, 0x80000000\nSHL R0, -1", B(0x40000000)},
    {"SHL_by_33_is_by_1", "MOV R0, 3\nSHL R0, 33", I(6)},
    {"SHL_by_register", "MOV R0, 0x100\nMOV R1, -4\nSHL R0, R1", I(0x10)},
};
// The generator names each test after its case, so every Name must be a valid test name made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Integer, Instruction, ::testing::ValuesIn(Integers),
                         [](const auto& info) { return std::string(info.param.Name); });

// Worked cases: FSGN flips only the sign bit, even of zero and NaN. FMIN keeps a NaN held in R0,
// and FMAX ignores a NaN operand. ROUND sends halves away from zero (0.5 → 1, −0.5 → −1, 2.5 → 3),
// while 0.49999997 gives 0. ATAN2 takes y from R0 and x from R1. A negative base with an integral
// exponent gives a real power (−8³ = −512). CFI truncates toward zero and turns NaN or
// out-of-range values into the minimum. CFB treats negative zero as false and NaN as true.
// Comparisons with NaN are false except FNE, and 0.0 equals −0.0.
const Result Floats[] = {
    {"FADD", "MOV R0, 1.5\nFADD R0, 2.25", F(3.75f)},
    {"FSUB", "MOV R0, 1.5\nFSUB R0, 2.0", F(-0.5f)},
    {"FMUL", "MOV R0, 1.5\nFMUL R0, -2.0", F(-3.0f)},
    {"FDIV", "MOV R0, 1.0\nFDIV R0, 4.0", F(0.25f)},
    {"FDIV_by_NaN_is_NaN", "MOV R0, 1.0\nFDIV R0, 0x7FC00000", B(NaNBits)},
    {"FMOD_sign_of_dividend", "MOV R0, -7.5\nFMOD R0, 2.0", F(-1.5f)},
    {"FSGN_zero", "MOV R0, 0.0\nFSGN R0", B(NegativeZeroBits)},
    {"FSGN_NaN", "MOV R0, 0x7FC00000\nFSGN R0", B(NaNBits | NegativeZeroBits)},
    {"FABS", "MOV R0, -2.5\nFABS R0", F(2.5f)},
    {"FMIN_NaN_kept", "MOV R0, 0x7FC00000\nFMIN R0, 1.0", B(NaNBits)},
    {"FMIN", "MOV R0, 3.0\nFMIN R0, 1.0", F(1.0f)},
    {"FMAX_NaN_operand_keeps_X", "MOV R0, 2.0\nFMAX R0, 0x7FC00000", F(2.0f)},
    {"FMAX", "MOV R0, 2.0\nFMAX R0, 5.0", F(5.0f)},
    {"FLR", "MOV R0, -1.5\nFLR R0", F(-2.0f)},
    {"CEIL", "MOV R0, -1.5\nCEIL R0", F(-1.0f)},
    {"ROUND_half_up", "MOV R0, 0.5\nROUND R0", F(1.0f)},
    {"ROUND_half_down", "MOV R0, -0.5\nROUND R0", F(-1.0f)},
    {"ROUND_just_below_half", "MOV R0, 0.49999997\nROUND R0", F(0.0f)},
    {"ROUND_two_and_a_half", "MOV R0, 2.5\nROUND R0", F(3.0f)},
    {"SIN", "MOV R0, 0.0\nSIN R0", F(0.0f)},
    {"ACOS", "MOV R0, 1.0\nACOS R0", F(0.0f)},
    {"ACOS_NaN_passes", "MOV R0, 0x7FC00000\nACOS R0", B(NaNBits)},
    {"ATAN2_y_from_X_x_from_Y", "MOV R0, 1.0\nMOV R1, 0.0\nATAN2 R0, R1", F(std::atan2(1.0f, 0.0f))},
    {"LOG", "MOV R0, 1.0\nLOG R0", F(0.0f)},
    {"POW_negative_base_integral_exponent", "MOV R0, -8.0\nMOV R1, 3.0\nPOW R0, R1", F(-512.0f)},
    {"CIF", "MOV R0, -3\nCIF R0", F(-3.0f)},
    {"CFI_truncates", "MOV R0, 3.9\nCFI R0", I(3)},
    {"CFI_truncates_negative", "MOV R0, -3.9\nCFI R0", I(-3)},
    {"CFI_too_large", "MOV R0, 3e9\nCFI R0", I(std::numeric_limits<int32_t>::min())},
    {"CFI_NaN", "MOV R0, 0x7FC00000\nCFI R0", I(std::numeric_limits<int32_t>::min())},
    {"CFB_negative_zero", "MOV R0, 0x80000000\nCFB R0", I(0)},
    {"CFB_NaN", "MOV R0, 0x7FC00000\nCFB R0", I(1)},
    {"FEQ_zeros", "MOV R0, 0.0\nFEQ R0, 0x80000000", I(1)},
    {"FEQ_NaN", "MOV R0, 0x7FC00000\nFEQ R0, 0x7FC00000", I(0)},
    {"FNE_NaN", "MOV R0, 0x7FC00000\nFNE R0, 1.0", I(1)},
    {"FGT_NaN", "MOV R0, 0x7FC00000\nFGT R0, 1.0", I(0)},
    {"FGE", "MOV R0, 1.0\nFGE R0, 1.0", I(1)},
    {"FLT", "MOV R0, -1.0\nFLT R0, 1.0", I(1)},
    {"FLE_NaN", "MOV R0, 1.0\nFLE R0, 0x7FC00000", I(0)},
};
INSTANTIATE_TEST_SUITE_P(Float, Instruction, ::testing::ValuesIn(Floats),
                         [](const auto& info) { return std::string(info.param.Name); });

// Worked cases: LEA computes 0x3FFFFF + 10 = 0x400009, past the end of RAM, without touching
// memory and so without an error. 0x40000005 + 0x100 reaches the RAM word at 0x105 through the
// mirror. JT jumps on a nonzero condition and JF on zero. Port 0x802 reads 1 because the frame
// counter is 1 while the first frame runs.
const Result Moves[] = {
    {"immediate", "MOV R0, 42", I(42)},
    {"register", "MOV R1, 42\nMOV R0, R1", I(42)},
    {"from_immediate_address", "MOV R1, 42\nMOV [0x100], R1\nMOV R0, [0x100]", I(42)},
    {"from_register_address", "MOV R1, 0x100\nMOV R2, 43\nMOV [R1], R2\nMOV R0, [R1]", I(43)},
    {"from_address_plus_offset", "MOV R1, 0x100\nMOV R2, 44\nMOV [R1+3], R2\nMOV R0, [0x103]", I(44)},
    {"offset_wraps_into_the_mirror", "MOV R1, 45\nMOV [0x105], R1\nMOV R2, 0x40000005\nMOV R0, [R2+0x100]",
     I(45)},
    {"LEA_adds_without_memory", "MOV R1, 0x3FFFFF\nLEA R0, [R1+10]", I(0x400009)},
    {"PUSH_then_POP", "MOV R1, 46\nPUSH R1\nPOP R0", I(46)},
    {"CALL_and_RET", "CALL function\nJMP done\nfunction:\nMOV R0, 47\nRET\ndone:", I(47)},
    {"CALL_register", "MOV R1, function\nCALL R1\nJMP done\nfunction:\nMOV R0, 48\nRET\ndone:", I(48)},
    {"JT_taken", "MOV R0, 1\nMOV R1, 1\nJT R1, skip\nMOV R0, 2\nskip:", I(1)},
    {"JF_not_taken", "MOV R0, 1\nMOV R1, 1\nJF R1, skip\nMOV R0, 2\nskip:", I(2)},
    // Jumps and returns followed by more code: the next instruction comes from the new place.
    {"JF_taken_mid_program", "MOV R0, 1\nMOV R1, 0\nJF R1, skip\nMOV R0, 2\nskip:\nIADD R0, 10", I(11)},
    {"RET_mid_program", "CALL function\nJMP done\nfunction:\nMOV R0, 47\nRET\nMOV R0, 99\ndone:\nIADD R0, 1",
     I(48)},
    {"JT_register_target", "MOV R0, 1\nMOV R1, 1\nMOV R2, skip\nJT R1, R2\nMOV R0, 2\nskip:", I(1)},
    {"JMP_register", "MOV R0, 1\nMOV R1, skip\nJMP R1\nMOV R0, 2\nskip:", I(1)},
    {"IN_random_after_reset", "IN R0, RNG_CurrentValue\nIN R0, RNG_CurrentValue", I(48271)},
    {"port_mirror_bits_ignored", "IN R0, 0x802", I(1)}, // timer frame counter through bit 11
};
INSTANTIATE_TEST_SUITE_P(Move, Instruction, ::testing::ValuesIn(Moves),
                         [](const auto& info) { return std::string(info.param.Name); });

// This is the expected outcome of one MOVS run; CR, SR and DR are read back as R11, R12 and R13.
struct StringCase {
    const char* Name;
    int32_t Count;
    int32_t Cycles; // instructions run by the string instruction
    int32_t FinalCount;
    int32_t Advance; // of R12 and R13
};

// Three source words 10, 11, 12 at 0x100 copied to 0x200.
TEST(StringInstructions, MovsCopiesOneWordPerCycle) {
    // A count of 0 or below still copies one word in one cycle and advances both pointers by one;
    // a count of 0 stays 0, and a negative count is left as it was.
    const StringCase cases[] = {
        {"count 3", 3, 3, 0, 3},
        {"count 0", 0, 1, 0, 1},
        {"count negative", -2, 1, -2, 1},
    };
    for (const StringCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The program stores 10, 11 and 12, sets the count and both pointers, then samples the
        // cycle counter on each side of MOVS.
        ProgramRunner runner("MOV R1, 10\nMOV [0x100], R1\nMOV R1, 11\nMOV [0x101], R1\nMOV R1, 12\n"
                             "MOV [0x102], R1\nMOV CR, " +
                             std::to_string(c.Count) +
                             "\nMOV SR, 0x100\nMOV DR, 0x200\nIN R5, TIMER_CycleCounter\n"
                             "MOVS\nIN R6, TIMER_CycleCounter");
        runner.RunFrames(1);
        // The second IN itself is one cycle after the string instruction's last one.
        EXPECT_EQ(runner.Integer(6) - runner.Integer(5) - 1, c.Cycles);
        EXPECT_EQ(runner.Integer(11), c.FinalCount);
        EXPECT_EQ(runner.Integer(12), 0x100 + c.Advance);
        EXPECT_EQ(runner.Integer(13), 0x200 + c.Advance);
        // Only the first Advance destination words receive 10 + k; the rest keep RAM's reset value
        // 0.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(runner.RAM(0x200 + k).AsInteger(), k < c.Advance ? 10 + k : 0);
    }
}

TEST(StringInstructions, SetsFillsAndStopsAtZero) {
    ProgramRunner runner(
        "MOV CR, 1\nMOV SR, 7\nMOV DR, 0x300\nSETS\nMOV CR, 4\nMOV DR, 0x310\nSETS\nMOV R9, 1");
    runner.RunFrames(1);
    // SR holds the fill value 7 here, not an address: a count of 1 fills only 0x300, a count of 4
    // fills 0x310 to 0x313, and DR ends one past the last word written.
    EXPECT_EQ(runner.RAM(0x300).AsInteger(), 7);
    EXPECT_EQ(runner.RAM(0x301).AsInteger(), 0);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(runner.RAM(0x310 + k).AsInteger(), 7);
    EXPECT_EQ(runner.RAM(0x314).AsInteger(), 0);
    EXPECT_EQ(runner.Integer(11), 0);
    EXPECT_EQ(runner.Integer(13), 0x314);
}

TEST(StringInstructions, CmpsStopsAtTheFirstDifference) {
    ProgramRunner runner(
        "MOV R1, 5\nMOV [0x100], R1\nMOV [0x200], R1\nMOV R1, 9\nMOV [0x101], R1\n"
        "MOV R1, 2\nMOV [0x201], R1\nMOV CR, 10\nMOV SR, 0x100\nMOV DR, 0x200\nCMPS R0\nMOV R9, 1");
    runner.RunFrames(1);
    EXPECT_EQ(runner.Integer(0), 2 - 9); // [R13] - [R12] at the first difference
    // The first pair (5 and 5) matches, so CR drops from 10 to 9 and both pointers advance; the
    // second pair (9 and 2) differs, and CR and both pointers stay on it.
    EXPECT_EQ(runner.Integer(11), 9);
    EXPECT_EQ(runner.Integer(12), 0x101);
    EXPECT_EQ(runner.Integer(13), 0x201);
}

TEST(StringInstructions, CmpsOnDifferentWordsChangesNothingElse) {
    ProgramRunner runner("MOV R1, 1\nMOV [0x100], R1\nMOV CR, 3\nMOV SR, 0x100\nMOV DR, 0x200\nCMPS R0");
    runner.RunFrames(1);
    // The first pair already differs ([0x200] is 0, [0x100] is 1), so R0 = 0 − 1 = −1, and CR, SR
    // and DR keep their values.
    EXPECT_EQ(runner.Integer(0), -1);
    EXPECT_EQ(runner.Integer(11), 3);
    EXPECT_EQ(runner.Integer(12), 0x100);
    EXPECT_EQ(runner.Integer(13), 0x200);
}

TEST(StringInstructions, ALongCopyContinuesInTheNextFrame) {
    // Copying 300,000 words takes more than the 250,000 cycles of one frame, so the copy is still
    // running when the first frame ends and finishes in the second, leaving DR one past the last
    // word.
    ProgramRunner runner("MOV CR, 300000\nMOV SR, 0\nMOV DR, 0x100000\nMOVS");
    runner.RunFrames(1);
    EXPECT_FALSE(runner.Console.IsCPUHalted());
    EXPECT_GT(runner.Integer(11), 0);
    runner.RunFrames(1);
    EXPECT_TRUE(runner.Console.IsCPUHalted());
    EXPECT_EQ(runner.Integer(11), 0);
    EXPECT_EQ(runner.Integer(13), 0x100000 + 300000);
}

} // namespace
