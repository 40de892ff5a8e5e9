// Integer and float comparisons, conversions, bitwise operations and integer arithmetic.
// Integer arithmetic wraps modulo 2^32, so it is done on unsigned bits.
#include <cmath>
#include <limits>

#include "core/cpu_processors.h"

namespace V32::Processors {

namespace {
// The result CFI gives for NaN and for values outside the int32 range.
constexpr int32_t IntegerMinimum = std::numeric_limits<int32_t>::min();

// The comparisons use this too: their bool result converts to 1 or 0.
template <typename Operation> void IntegerOperation(V32CPU& cpu, CPUInstruction i, Operation operation) {
    cpu.X(i) = V32Word::FromInteger(operation(cpu.X(i).AsInteger(), cpu.Op2(i).AsInteger()));
}

// Works on uint32_t, where overflow wraps by definition instead of being undefined as with
// int32_t.
template <typename Operation> void BitOperation(V32CPU& cpu, CPUInstruction i, Operation operation) {
    cpu.X(i) = V32Word::FromBinary(operation(cpu.X(i).AsBinary, cpu.Op2(i).AsBinary));
}

template <typename Comparison> void FloatComparison(V32CPU& cpu, CPUInstruction i, Comparison comparison) {
    cpu.X(i) = V32Word::FromInteger(comparison(cpu.X(i).AsFloat(), cpu.Op2(i).AsFloat()) ? 1 : 0);
}

// Unary form: it reads and replaces X only, so Y and any immediate are ignored.
template <typename Conversion> void Convert(V32CPU& cpu, CPUInstruction i, Conversion conversion) {
    cpu.X(i) = conversion(cpu.X(i));
}

V32Word Truth(bool value) {
    return V32Word::FromInteger(value ? 1 : 0);
}
} // namespace

void ProcessIEQ(V32CPU& cpu, CPUInstruction i) {
    IntegerOperation(cpu, i, [](int32_t x, int32_t y) { return x == y; });
}
void ProcessINE(V32CPU& cpu, CPUInstruction i) {
    IntegerOperation(cpu, i, [](int32_t x, int32_t y) { return x != y; });
}
void ProcessIGT(V32CPU& cpu, CPUInstruction i) {
    IntegerOperation(cpu, i, [](int32_t x, int32_t y) { return x > y; });
}
void ProcessIGE(V32CPU& cpu, CPUInstruction i) {
    IntegerOperation(cpu, i, [](int32_t x, int32_t y) { return x >= y; });
}
void ProcessILT(V32CPU& cpu, CPUInstruction i) {
    IntegerOperation(cpu, i, [](int32_t x, int32_t y) { return x < y; });
}
void ProcessILE(V32CPU& cpu, CPUInstruction i) {
    IntegerOperation(cpu, i, [](int32_t x, int32_t y) { return x <= y; });
}

// IEEE comparisons already give what the console wants: false with a NaN, except for "not equal".
void ProcessFEQ(V32CPU& cpu, CPUInstruction i) {
    FloatComparison(cpu, i, [](float x, float y) { return x == y; });
}
void ProcessFNE(V32CPU& cpu, CPUInstruction i) {
    FloatComparison(cpu, i, [](float x, float y) { return x != y; });
}
void ProcessFGT(V32CPU& cpu, CPUInstruction i) {
    FloatComparison(cpu, i, [](float x, float y) { return x > y; });
}
void ProcessFGE(V32CPU& cpu, CPUInstruction i) {
    FloatComparison(cpu, i, [](float x, float y) { return x >= y; });
}
void ProcessFLT(V32CPU& cpu, CPUInstruction i) {
    FloatComparison(cpu, i, [](float x, float y) { return x < y; });
}
void ProcessFLE(V32CPU& cpu, CPUInstruction i) {
    FloatComparison(cpu, i, [](float x, float y) { return x <= y; });
}

// Integers larger in magnitude than 2^24 round to the nearest float: 16777217 becomes 16777216.
void ProcessCIF(V32CPU& cpu, CPUInstruction i) {
    Convert(cpu, i, [](V32Word x) { return V32Word::FromFloat(static_cast<float>(x.AsInteger())); });
}

void ProcessCFI(V32CPU& cpu, CPUInstruction i) {
    Convert(cpu, i, [](V32Word x) {
        const float value = x.AsFloat();
        // -2^31 is exact as a float and 2^31 is the first float above the range; NaN fails both.
        const bool inRange = value >= -2147483648.0f && value < 2147483648.0f;
        // Converting an out-of-range float to int is undefined in C++, hence the test first.
        // In-range values truncate toward zero: -1.7 gives -1, while 3e9 or NaN gives the minimum.
        return V32Word::FromInteger(inRange ? static_cast<int32_t>(value) : IntegerMinimum);
    });
}

void ProcessCIB(V32CPU& cpu, CPUInstruction i) {
    // Normalises any nonzero integer to 1: 7 and -1 both give 1.
    Convert(cpu, i, [](V32Word x) { return Truth(x.AsInteger() != 0); });
}

void ProcessCFB(V32CPU& cpu, CPUInstruction i) {
    // -0.0 equals 0.0, so it gives 0; NaN is unequal to everything, so it gives 1.
    Convert(cpu, i, [](V32Word x) { return Truth(x.AsFloat() != 0.0f); });
}

void ProcessNOT(V32CPU& cpu, CPUInstruction i) {
    Convert(cpu, i, [](V32Word x) { return V32Word::FromBinary(~x.AsBinary); });
}

void ProcessAND(V32CPU& cpu, CPUInstruction i) {
    BitOperation(cpu, i, [](uint32_t x, uint32_t y) { return x & y; });
}
void ProcessOR(V32CPU& cpu, CPUInstruction i) {
    BitOperation(cpu, i, [](uint32_t x, uint32_t y) { return x | y; });
}
void ProcessXOR(V32CPU& cpu, CPUInstruction i) {
    BitOperation(cpu, i, [](uint32_t x, uint32_t y) { return x ^ y; });
}

void ProcessBNOT(V32CPU& cpu, CPUInstruction i) {
    // Logical rather than bitwise: 0 gives 1 and any other value gives 0, whereas NOT flips all 32
    // bits.
    Convert(cpu, i, [](V32Word x) { return Truth(x.AsInteger() == 0); });
}

// Positive counts shift left, zero and negative counts shift right logically, modulo 32.
void ProcessSHL(V32CPU& cpu, CPUInstruction i) {
    BitOperation(cpu, i, [](uint32_t x, uint32_t count) {
        // The count is read as signed and masked to 0–31, which also avoids the undefined shift by
        // 32 or more. Examples: 3 shifts left by 3, 33 shifts left by 1, and -3 gives 0u - count =
        // 3, a right shift by 3.
        if (static_cast<int32_t>(count) > 0) return x << (count & 31);
        // A count of 0 shifts right by 0 and leaves X unchanged.
        return x >> ((0u - count) & 31);
    });
}

void ProcessIADD(V32CPU& cpu, CPUInstruction i) {
    BitOperation(cpu, i, [](uint32_t x, uint32_t y) { return x + y; });
}
void ProcessISUB(V32CPU& cpu, CPUInstruction i) {
    BitOperation(cpu, i, [](uint32_t x, uint32_t y) { return x - y; });
}
void ProcessIMUL(V32CPU& cpu, CPUInstruction i) {
    BitOperation(cpu, i, [](uint32_t x, uint32_t y) { return x * y; });
}

// The one overflowing quotient, minimum / -1, wraps to the minimum with remainder 0.
void ProcessIDIV(V32CPU& cpu, CPUInstruction i) {
    // The check runs before X is touched, so X keeps its value when the error is raised.
    if (cpu.Op2(i).AsInteger() == 0) cpu.RaiseHardwareError(DivisionByZero);
    // x / -1 would overflow for the minimum, so -1 is handled as an unsigned negation, which maps
    // the minimum to itself and any other x to -x.
    IntegerOperation(cpu, i,
                     [](int32_t x, int32_t y) { return y == -1 ? int32_t(0u - uint32_t(x)) : x / y; });
}

void ProcessIMOD(V32CPU& cpu, CPUInstruction i) {
    if (cpu.Op2(i).AsInteger() == 0) cpu.RaiseHardwareError(DivisionByZero);
    // Mathematically x % -1 is always 0, but minimum % -1 is undefined in C++, so -1 never reaches
    // the % operator.
    IntegerOperation(cpu, i, [](int32_t x, int32_t y) { return y == -1 ? 0 : x % y; });
}

void ProcessISGN(V32CPU& cpu, CPUInstruction i) {
    // Unsigned negation: the minimum stays the minimum.
    Convert(cpu, i, [](V32Word x) { return V32Word::FromBinary(0u - x.AsBinary); });
}

void ProcessIMIN(V32CPU& cpu, CPUInstruction i) {
    IntegerOperation(cpu, i, [](int32_t x, int32_t y) { return y < x ? y : x; });
}
void ProcessIMAX(V32CPU& cpu, CPUInstruction i) {
    IntegerOperation(cpu, i, [](int32_t x, int32_t y) { return y > x ? y : x; });
}

void ProcessIABS(V32CPU& cpu, CPUInstruction i) {
    // The minimum has no positive counterpart and stays negative.
    Convert(cpu, i, [](V32Word x) { return x.AsInteger() < 0 ? V32Word::FromBinary(0u - x.AsBinary) : x; });
}

} // namespace V32::Processors
