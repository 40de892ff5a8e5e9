// Single-precision arithmetic and functions. Results may be infinite or NaN except where a
// hardware error is defined for the operand.
#include <cmath>

#include "core/cpu_processors.h"

namespace V32::Processors {

namespace {
constexpr uint32_t SignBit = 0x80000000u;

template <typename Operation> void FloatOperation(V32CPU& cpu, CPUInstruction i, Operation operation) {
    cpu.X(i) = V32Word::FromFloat(operation(cpu.X(i).AsFloat(), cpu.Op2(i).AsFloat()));
}

template <typename Function> void FloatFunction(V32CPU& cpu, CPUInstruction i, Function function) {
    cpu.X(i) = V32Word::FromFloat(function(cpu.X(i).AsFloat()));
}
} // namespace

void ProcessFADD(V32CPU& cpu, CPUInstruction i) {
    FloatOperation(cpu, i, [](float x, float y) { return x + y; });
}
void ProcessFSUB(V32CPU& cpu, CPUInstruction i) {
    FloatOperation(cpu, i, [](float x, float y) { return x - y; });
}
void ProcessFMUL(V32CPU& cpu, CPUInstruction i) {
    FloatOperation(cpu, i, [](float x, float y) { return x * y; });
}

// Both zeros are refused; a NaN divisor divides normally.
void ProcessFDIV(V32CPU& cpu, CPUInstruction i) {
    if (cpu.Op2(i).AsFloat() == 0.0f) cpu.RaiseHardwareError(DivisionByZero);
    FloatOperation(cpu, i, [](float x, float y) { return x / y; });
}

void ProcessFMOD(V32CPU& cpu, CPUInstruction i) {
    if (cpu.Op2(i).AsFloat() == 0.0f) cpu.RaiseHardwareError(DivisionByZero);
    FloatOperation(cpu, i, [](float x, float y) { return std::fmod(x, y); });
}

void ProcessFSGN(V32CPU& cpu, CPUInstruction i) {
    cpu.X(i) = V32Word::FromBinary(cpu.X(i).AsBinary ^ SignBit);
}

// A NaN on either side fails the comparison and keeps X.
void ProcessFMIN(V32CPU& cpu, CPUInstruction i) {
    FloatOperation(cpu, i, [](float x, float y) { return y < x ? y : x; });
}
void ProcessFMAX(V32CPU& cpu, CPUInstruction i) {
    FloatOperation(cpu, i, [](float x, float y) { return y > x ? y : x; });
}

void ProcessFABS(V32CPU& cpu, CPUInstruction i) {
    cpu.X(i) = V32Word::FromBinary(cpu.X(i).AsBinary & ~SignBit);
}

void ProcessFLR(V32CPU& cpu, CPUInstruction i) {
    FloatFunction(cpu, i, [](float x) { return std::floor(x); });
}
void ProcessCEIL(V32CPU& cpu, CPUInstruction i) {
    FloatFunction(cpu, i, [](float x) { return std::ceil(x); });
}

// Halves round away from zero: add just under one half with the sign of X, then truncate.
// The sum is rounded to single precision, which is what makes 0.5 reach 1.0.
void ProcessROUND(V32CPU& cpu, CPUInstruction i) {
    FloatFunction(cpu, i, [](float x) { return std::trunc(x + std::copysign(0.49999997f, x)); });
}

void ProcessSIN(V32CPU& cpu, CPUInstruction i) {
    FloatFunction(cpu, i, [](float x) { return std::sin(x); });
}

void ProcessACOS(V32CPU& cpu, CPUInstruction i) {
    if (std::fabs(cpu.X(i).AsFloat()) > 1.0f) cpu.RaiseHardwareError(ArcCosineOutOfRange);
    FloatFunction(cpu, i, [](float x) { return std::acos(x); });
}

void ProcessATAN2(V32CPU& cpu, CPUInstruction i) {
    const float y = cpu.X(i).AsFloat(), x = cpu.Y(i).AsFloat();
    if (y == 0.0f && x == 0.0f) cpu.RaiseHardwareError(ArcTangentNotDefined);
    cpu.X(i) = V32Word::FromFloat(std::atan2(y, x));
}

void ProcessLOG(V32CPU& cpu, CPUInstruction i) {
    if (cpu.X(i).AsFloat() <= 0.0f) cpu.RaiseHardwareError(LogarithmOutOfRange);
    FloatFunction(cpu, i, [](float x) { return std::log(x); });
}

// A negative base needs an integral exponent; a NaN exponent is not integral.
void ProcessPOW(V32CPU& cpu, CPUInstruction i) {
    const float base = cpu.X(i).AsFloat(), exponent = cpu.Y(i).AsFloat();
    if (base < 0.0f && exponent != std::trunc(exponent)) cpu.RaiseHardwareError(PowerHasNoRealSolution);
    cpu.X(i) = V32Word::FromFloat(std::pow(base, exponent));
}

} // namespace V32::Processors
