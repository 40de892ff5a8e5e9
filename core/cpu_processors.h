// One routine per opcode and per MOV addressing mode. Only the dispatch tables use them.
#pragma once

#include "core/cpu.h"

namespace V32::Processors {

// Flow, stack, ports, memory and string instructions.
void ProcessHLT(V32CPU& cpu, CPUInstruction instruction);
// Both HLT and WAIT end the frame. WAIT sets Waiting, which ChangeFrame clears at the next frame;
// ChangeFrame leaves Halted as it is.
void ProcessWAIT(V32CPU& cpu, CPUInstruction instruction);
void ProcessJMP(V32CPU& cpu, CPUInstruction instruction);
// CALL and PUSH move R15 down before writing at the new top. RET and POP read at R15 first and
// move it up afterwards.
void ProcessCALL(V32CPU& cpu, CPUInstruction instruction);
void ProcessRET(V32CPU& cpu, CPUInstruction instruction);
void ProcessJT(V32CPU& cpu, CPUInstruction instruction);
void ProcessJF(V32CPU& cpu, CPUInstruction instruction);
// An empty routine: MOV runs through the addressing-mode routines at the end of this list instead.
void ProcessMOV(V32CPU& cpu, CPUInstruction instruction);
void ProcessLEA(V32CPU& cpu, CPUInstruction instruction);
void ProcessPUSH(V32CPU& cpu, CPUInstruction instruction);
void ProcessPOP(V32CPU& cpu, CPUInstruction instruction);
// IN and OUT take the port number from the instruction word's port field, never from a register.
void ProcessIN(V32CPU& cpu, CPUInstruction instruction);
void ProcessOUT(V32CPU& cpu, CPUInstruction instruction);
// MOVS, SETS and CMPS use R11 as the count, R12 as the source and R13 as the destination. They
// repeat by stepping the instruction pointer back one word while R11 stays above zero.
void ProcessMOVS(V32CPU& cpu, CPUInstruction instruction);
void ProcessSETS(V32CPU& cpu, CPUInstruction instruction);
void ProcessCMPS(V32CPU& cpu, CPUInstruction instruction);

// Comparisons, conversions, bitwise and integer arithmetic.
void ProcessIEQ(V32CPU& cpu, CPUInstruction instruction);
void ProcessINE(V32CPU& cpu, CPUInstruction instruction);
void ProcessIGT(V32CPU& cpu, CPUInstruction instruction);
void ProcessIGE(V32CPU& cpu, CPUInstruction instruction);
void ProcessILT(V32CPU& cpu, CPUInstruction instruction);
void ProcessILE(V32CPU& cpu, CPUInstruction instruction);
// Float comparisons store integer 1 or 0 in X, not a float.
void ProcessFEQ(V32CPU& cpu, CPUInstruction instruction);
void ProcessFNE(V32CPU& cpu, CPUInstruction instruction);
void ProcessFGT(V32CPU& cpu, CPUInstruction instruction);
void ProcessFGE(V32CPU& cpu, CPUInstruction instruction);
void ProcessFLT(V32CPU& cpu, CPUInstruction instruction);
void ProcessFLE(V32CPU& cpu, CPUInstruction instruction);
void ProcessCIF(V32CPU& cpu, CPUInstruction instruction);
// CFI truncates toward zero and gives the integer minimum for NaN or out-of-range input.
void ProcessCFI(V32CPU& cpu, CPUInstruction instruction);
void ProcessCIB(V32CPU& cpu, CPUInstruction instruction);
void ProcessCFB(V32CPU& cpu, CPUInstruction instruction);
void ProcessNOT(V32CPU& cpu, CPUInstruction instruction);
void ProcessAND(V32CPU& cpu, CPUInstruction instruction);
void ProcessOR(V32CPU& cpu, CPUInstruction instruction);
void ProcessXOR(V32CPU& cpu, CPUInstruction instruction);
void ProcessBNOT(V32CPU& cpu, CPUInstruction instruction);
// SHL shifts left for positive counts and logically right for zero or negative ones.
void ProcessSHL(V32CPU& cpu, CPUInstruction instruction);
void ProcessIADD(V32CPU& cpu, CPUInstruction instruction);
void ProcessISUB(V32CPU& cpu, CPUInstruction instruction);
void ProcessIMUL(V32CPU& cpu, CPUInstruction instruction);
// IDIV and IMOD raise DivisionByZero on a zero second operand before X changes.
void ProcessIDIV(V32CPU& cpu, CPUInstruction instruction);
void ProcessIMOD(V32CPU& cpu, CPUInstruction instruction);
void ProcessISGN(V32CPU& cpu, CPUInstruction instruction);
void ProcessIMIN(V32CPU& cpu, CPUInstruction instruction);
void ProcessIMAX(V32CPU& cpu, CPUInstruction instruction);
void ProcessIABS(V32CPU& cpu, CPUInstruction instruction);

// Floating-point arithmetic and functions.
void ProcessFADD(V32CPU& cpu, CPUInstruction instruction);
void ProcessFSUB(V32CPU& cpu, CPUInstruction instruction);
void ProcessFMUL(V32CPU& cpu, CPUInstruction instruction);
// FDIV and FMOD raise DivisionByZero on either signed zero.
void ProcessFDIV(V32CPU& cpu, CPUInstruction instruction);
void ProcessFMOD(V32CPU& cpu, CPUInstruction instruction);
void ProcessFSGN(V32CPU& cpu, CPUInstruction instruction);
void ProcessFMIN(V32CPU& cpu, CPUInstruction instruction);
void ProcessFMAX(V32CPU& cpu, CPUInstruction instruction);
void ProcessFABS(V32CPU& cpu, CPUInstruction instruction);
void ProcessFLR(V32CPU& cpu, CPUInstruction instruction);
void ProcessCEIL(V32CPU& cpu, CPUInstruction instruction);
void ProcessROUND(V32CPU& cpu, CPUInstruction instruction);
void ProcessSIN(V32CPU& cpu, CPUInstruction instruction);
// ACOS, ATAN2, LOG and POW raise their own error codes for undefined inputs. ATAN2 and POW read
// register Y directly and ignore any immediate.
void ProcessACOS(V32CPU& cpu, CPUInstruction instruction);
void ProcessATAN2(V32CPU& cpu, CPUInstruction instruction);
void ProcessLOG(V32CPU& cpu, CPUInstruction instruction);
void ProcessPOW(V32CPU& cpu, CPUInstruction instruction);

// MOV, one routine per addressing mode.
void ProcessMOVRegFromImm(V32CPU& cpu, CPUInstruction instruction);
void ProcessMOVRegFromReg(V32CPU& cpu, CPUInstruction instruction);
// The memory-reading modes load from the immediate, from Y, or from Y plus the immediate.
void ProcessMOVRegFromImmAdd(V32CPU& cpu, CPUInstruction instruction);
void ProcessMOVRegFromRegAdd(V32CPU& cpu, CPUInstruction instruction);
void ProcessMOVRegFromAddOff(V32CPU& cpu, CPUInstruction instruction);
// The memory-writing modes store Y at the immediate, at X, or at X plus the immediate; this
// address arithmetic wraps modulo 2^32.
void ProcessMOVImmAddFromReg(V32CPU& cpu, CPUInstruction instruction);
void ProcessMOVRegAddFromReg(V32CPU& cpu, CPUInstruction instruction);
void ProcessMOVAddOffFromReg(V32CPU& cpu, CPUInstruction instruction);

} // namespace V32::Processors
