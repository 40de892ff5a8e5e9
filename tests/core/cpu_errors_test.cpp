// Hardware errors: the code in R0, where execution stood in R1, the instruction words in R2 and
// R3, the stack reset and the jump to the BIOS error entry.
#include <gtest/gtest.h>

#include "tests/support/program_runner.h"

namespace {

using testing_support::ProgramRunner;

struct ErrorCase {
    const char* Name;
    const char* Program;
    V32::CPUErrorCodes Code;
};

const ErrorCase Errors[] = {
    {"read_past_RAM", "MOV R0, [0x400000]", V32::InvalidMemoryRead},
    {"read_missing_card", "MOV R0, [0x30000000]", V32::InvalidMemoryRead},
    {"read_past_BIOS", "MOV R0, [0x1FFFFFFF]", V32::InvalidMemoryRead},
    {"write_BIOS", "MOV [0x10000000], R0", V32::InvalidMemoryWrite},
    {"write_cartridge_slot", "MOV [0x20000000], R0", V32::InvalidMemoryWrite},
    {"write_past_RAM", "MOV R1, 0x400000\nMOV [R1], R0", V32::InvalidMemoryWrite},
    {"read_null_port", "IN R0, 0x700", V32::InvalidPortRead},
    {"write_cartridge_port", "OUT 0x501, R0", V32::InvalidPortWrite},
    {"write_timer", "OUT TIMER_CurrentTime, 5", V32::InvalidPortWrite},
    {"push_at_stack_bottom", "MOV SP, 0\nPUSH R0", V32::StackOverflow},
    {"call_at_stack_bottom", "MOV SP, -5\nCALL 0x10000004", V32::StackOverflow},
    {"ret_at_stack_top", "RET", V32::StackUnderflow},
    {"IDIV_zero", "MOV R0, 5\nIDIV R0, 0", V32::DivisionByZero},
    {"IMOD_zero", "MOV R0, 5\nMOV R1, 0\nIMOD R0, R1", V32::DivisionByZero},
    {"FDIV_negative_zero", "MOV R0, 1.0\nFDIV R0, 0x80000000", V32::DivisionByZero},
    {"FMOD_zero", "MOV R0, 1.0\nFMOD R0, 0.0", V32::DivisionByZero},
    {"ACOS_above_one", "MOV R0, 1.5\nACOS R0", V32::ArcCosineOutOfRange},
    {"ATAN2_zeros", "MOV R0, 0x80000000\nMOV R1, 0.0\nATAN2 R0, R1", V32::ArcTangentNotDefined},
    {"LOG_negative_zero", "MOV R0, 0x80000000\nLOG R0", V32::LogarithmOutOfRange},
    {"POW_fractional_exponent", "MOV R0, -8.0\nMOV R1, 0.5\nPOW R0, R1", V32::PowerHasNoRealSolution},
    {"POW_NaN_exponent", "MOV R0, -8.0\nMOV R1, 0x7FC00000\nPOW R0, R1", V32::PowerHasNoRealSolution},
};

// Test listings show the case by name.
void PrintTo(const ErrorCase& testCase, std::ostream* out) {
    *out << testCase.Name;
}

class HardwareError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(HardwareError, DivertsToTheBiosErrorEntry) {
    ProgramRunner runner(GetParam().Program);
    runner.RunFrames(1);
    EXPECT_EQ(runner.Integer(0), GetParam().Code);
    EXPECT_EQ(runner.Console.CPU.InstructionPointer, 0x10000000);
    EXPECT_EQ(runner.Integer(14), 0x3FFFFF);
    EXPECT_EQ(runner.Integer(15), 0x3FFFFF);
    // R2 holds the failing instruction, whose opcode the table names.
    EXPECT_EQ(runner.Register(2).AsBinary, runner.Console.CPU.Instruction.AsBinary);

    // The next frame runs the error entry (a halt in these programs).
    runner.RunFrames(1);
    EXPECT_TRUE(runner.Console.IsCPUHalted());
}

INSTANTIATE_TEST_SUITE_P(Codes, HardwareError, ::testing::ValuesIn(Errors),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(HardwareErrors, RegistersShowTheFailingInstruction) {
    // MOV R0, [0x400000] sits at 0x10000004 with its immediate at 0x10000005.
    ProgramRunner runner("MOV R0, [0x400000]");
    runner.RunFrames(1);
    EXPECT_EQ(runner.Integer(1), 0x10000006);
    EXPECT_EQ(runner.Integer(3), 0x400000);
    EXPECT_EQ(runner.Register(2).AsBinary >> 26, uint32_t(V32::Opcode::MOV));
}

TEST(HardwareErrors, FailedFetchPointsPastTheAddress) {
    ProgramRunner runner("MOV R5, 7\nJMP 0x400000");
    runner.RunFrames(1);
    EXPECT_EQ(runner.Integer(0), V32::InvalidMemoryRead);
    EXPECT_EQ(runner.Integer(1), 0x400001);
    // The failed fetch leaves the JMP and its target in the instruction registers.
    EXPECT_EQ(runner.Integer(3), 0x400000);
    EXPECT_EQ(runner.Register(2).AsBinary >> 26, uint32_t(V32::Opcode::JMP));
}

TEST(HardwareErrors, PopStoresTheWordBeforeUnderflowing) {
    ProgramRunner runner("MOV R5, 77\nMOV [0x3FFFFF], R5\nPOP R4");
    runner.RunFrames(1);
    EXPECT_EQ(runner.Integer(0), V32::StackUnderflow);
    EXPECT_EQ(runner.Integer(4), 77);
}

TEST(HardwareErrors, ReadingTheLastRAMWordSucceeds) {
    ProgramRunner runner("MOV R5, 9\nMOV [0x3FFFFF], R5\nMOV R0, [0x3FFFFF]");
    runner.RunFrames(1);
    EXPECT_TRUE(runner.Console.IsCPUHalted());
    EXPECT_EQ(runner.Integer(0), 9);
}

} // namespace
