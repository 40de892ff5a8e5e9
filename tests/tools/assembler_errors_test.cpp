// Every kind of mistake, with the exact message and the line it is reported on.
#include <gtest/gtest.h>

#include "tests/tools/error_message.h"
#include "v32asm/assembler.h"

namespace {

// source is the program text, line is the 1-based line the error must name, and message is the
// text after the "line N: " prefix.
struct ErrorCase {
    const char* source;
    int line;
    const char* message;
};

const ErrorCase Errors[] = {
    // Instructions and operands.
    {"FOO R1", 1, "unknown instruction 'FOO'"},
    {"HLT\nMOV R1", 2, "MOV expects 2 operands, found 1"},
    {"HLT R1", 1, "HLT expects no operands, found 1"},
    {"PUSH R1, R2", 1, "PUSH expects 1 operand, found 2"},
    {"IADD 5, R1", 1, "IADD operand 1 must be a register, not a value"},
    {"IADD R1, [R2]", 1, "IADD operand 2 must be a register or a value, not a register address"},
    {"ATAN2 R1, 2.0", 1, "ATAN2 operand 2 must be a register, not a value"},
    {"SIN 1.0", 1, "SIN operand 1 must be a register, not a value"},
    {"JMP [R1]", 1, "JMP operand 1 must be a register or a value, not a register address"},
    {"LEA R1, [0x100]", 1,
     "LEA operand 2 must be a register address such as [R2+3], not an absolute address"},
    {"MOV 5, R1", 1, "MOV operand 1 must be a register or a memory operand, not a value"},
    {"MOV [R1], 5", 1, "MOV operand 2 must be a register, not a value"},
    {"MOV [0x10], [R2]", 1, "MOV operand 2 must be a register, not a register address"},
    {"IN 5, R1", 1, "IN operand 1 must be a register, not a value"},
    {"OUT R1, 5", 1, "OUT operand 1 must be a port, not a register"},
    // Registers, names and labels.
    {"MOV R16, 1", 1, "unknown register 'R16'"},
    {"PUSH r07", 1, "unknown register 'r07'"},
    {"MOV R1, -R2", 1, "a register cannot be negated"},
    {"HLT\nJMP later\nlater2: HLT", 2, "unknown name 'later'"},
    {"a:\na:", 2, "'a' is already defined on line 1"},
    {".define X 1\nX: HLT", 2, "'X' is already defined on line 1"},
    {"SP: HLT", 1, "'SP' is a register name"},
    {"R20: HLT", 1, "'R20' is a register name"},
    {".define GPU_Command 1", 1, "'GPU_Command' is a predefined name"},
    {".define A B\n.define B 1", 1, "unknown name 'B'"},
    {".define 5 1", 1, "'.define' expects a name and a value"},
    // Numbers.
    {"MOV R1, 4294967296", 1, "number '4294967296' does not fit in 32 bits"},
    {"MOV R1, -2147483649", 1, "number '-2147483649' does not fit in 32 bits"},
    {"MOV R1, 99999999999999999999999", 1, "number '99999999999999999999999' does not fit in 32 bits"},
    {"MOV R1, 1e50", 1, "float '1e50' is out of range"},
    {"MOV R1, 12abc", 1, "invalid number '12abc'"},
    {"MOV R1, 0x", 1, "invalid number '0x'"},
    {"MOV R1, 1.5.2", 1, "invalid number '1.5.2'"},
    {"MOV R1, [R2+0.5]", 1, "a memory address or offset must be an integer, not a float"},
    // Ports.
    {"IN R1, 0x4000", 1, "port number 16384 is out of range (0 to 0x3FFF)"},
    {"OUT -1, R1", 1, "port number -1 is out of range (0 to 0x3FFF)"},
    {"OUT GPU_ClearScreen, GPU_Command", 1, "'GPU_ClearScreen' is a port value, not a port"},
    {"OUT GPU_Command, GPU_Command", 1, "'GPU_Command' is a port, not a value"},
    {"IN R1, 1.5", 1, "a port number must be an integer, not a float"},
    {"IN R1, NO_SUCH_PORT", 1, "unknown name 'NO_SUCH_PORT'"},
    // Strings and directives.
    {".string \"abc", 1, "unterminated string"},
    {".string \"a\\qb\"", 1, "unknown escape sequence '\\q'"},
    {".texture 5", 1, "expected '\"', found '5'"},
    {".integer 1, 2.5", 1, "'.integer' data must be integers, not floats"},
    {".integer", 1, "expected a value, found end of line"},
    {".foo 1", 1, "unknown directive '.foo'"},
    {".title \"x\"\n.title \"y\"", 2, "'.title' is already given on line 1"},
    {".title \"0123456789012345678901234567890123456789012345678901234567890123\"", 1,
     "the title is longer than 63 bytes"},
    {".version 1.5", 1, "expected an integer, not a float"},
    {".string \"a\" \"b\"", 1, "unexpected '\"b\"'"},
    // Syntax.
    {"MOV R1 R2", 1, "expected ',' or end of line, found 'R2'"},
    {"MOV R1, [R2 ; comment", 1, "expected ']', found end of line"},
    {"MOV R1,", 1, "expected a value, found end of line"},
    {"1abc: HLT", 1, "expected a label, an instruction or a directive, found '1abc: HLT'"},
};

// Each source must throw an AssemblyError whose message is exactly "line N: " followed by the
// expected text. The streamed source shows which case failed.
TEST(AssemblerErrors, MessagesAndLines) {
    for (const ErrorCase& error : Errors) {
        EXPECT_EQ(messageOf<v32asm::AssemblyError>([&] { v32asm::assemble(error.source); }),
                  "line " + std::to_string(error.line) + ": " + error.message)
            << error.source;
    }
}

} // namespace
