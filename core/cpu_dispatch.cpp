// The two dispatch tables, built at compile time from (opcode, routine) pairs so that a
// missing or repeated opcode stops the build.
#include <utility>

#include "core/cpu_processors.h"

namespace V32 {

namespace {
using namespace Processors;
using enum Opcode;

// BuildTable places each routine at the index its opcode converts to, so the order of this list
// does not matter. Adding an opcode needs both a new pair here and a larger NumberOfOpcodes, or
// the count check fails the build.
constexpr std::pair<Opcode, InstructionProcessor> Routines[] = {
    {HLT, ProcessHLT},   {WAIT, ProcessWAIT},   {JMP, ProcessJMP},     {CALL, ProcessCALL},
    {RET, ProcessRET},   {JT, ProcessJT},       {JF, ProcessJF},       {IEQ, ProcessIEQ},
    {INE, ProcessINE},   {IGT, ProcessIGT},     {IGE, ProcessIGE},     {ILT, ProcessILT},
    {ILE, ProcessILE},   {FEQ, ProcessFEQ},     {FNE, ProcessFNE},     {FGT, ProcessFGT},
    {FGE, ProcessFGE},   {FLT, ProcessFLT},     {FLE, ProcessFLE},     {MOV, ProcessMOV},
    {LEA, ProcessLEA},   {PUSH, ProcessPUSH},   {POP, ProcessPOP},     {IN, ProcessIN},
    {OUT, ProcessOUT},   {MOVS, ProcessMOVS},   {SETS, ProcessSETS},   {CMPS, ProcessCMPS},
    {CIF, ProcessCIF},   {CFI, ProcessCFI},     {CIB, ProcessCIB},     {CFB, ProcessCFB},
    {NOT, ProcessNOT},   {AND, ProcessAND},     {OR, ProcessOR},       {XOR, ProcessXOR},
    {BNOT, ProcessBNOT}, {SHL, ProcessSHL},     {IADD, ProcessIADD},   {ISUB, ProcessISUB},
    {IMUL, ProcessIMUL}, {IDIV, ProcessIDIV},   {IMOD, ProcessIMOD},   {ISGN, ProcessISGN},
    {IMIN, ProcessIMIN}, {IMAX, ProcessIMAX},   {IABS, ProcessIABS},   {FADD, ProcessFADD},
    {FSUB, ProcessFSUB}, {FMUL, ProcessFMUL},   {FDIV, ProcessFDIV},   {FMOD, ProcessFMOD},
    {FSGN, ProcessFSGN}, {FMIN, ProcessFMIN},   {FMAX, ProcessFMAX},   {FABS, ProcessFABS},
    {FLR, ProcessFLR},   {CEIL, ProcessCEIL},   {ROUND, ProcessROUND}, {SIN, ProcessSIN},
    {ACOS, ProcessACOS}, {ATAN2, ProcessATAN2}, {LOG, ProcessLOG},     {POW, ProcessPOW},
};

// The size 8 matches the three bits CPUInstruction::AddressingMode extracts. With eight pairs, no
// repeats and every key below 8, each mode value from 0 to 7 gets exactly one routine.
constexpr std::pair<MoveMode, InstructionProcessor> MoveRoutines[] = {
    {MoveMode::RegFromImm, ProcessMOVRegFromImm},       {MoveMode::RegFromReg, ProcessMOVRegFromReg},
    {MoveMode::RegFromImmAdd, ProcessMOVRegFromImmAdd}, {MoveMode::RegFromRegAdd, ProcessMOVRegFromRegAdd},
    {MoveMode::RegFromAddOff, ProcessMOVRegFromAddOff}, {MoveMode::ImmAddFromReg, ProcessMOVImmAddFromReg},
    {MoveMode::RegAddFromReg, ProcessMOVRegAddFromReg}, {MoveMode::AddOffFromReg, ProcessMOVAddOffFromReg},
};

// Turns a key/routine list into an array indexed by key. Being consteval, it runs only during
// compilation, so the throw below becomes a build error rather than an exception at run time.
template <size_t N, typename Key, size_t M>
consteval std::array<InstructionProcessor, N>
BuildTable(const std::pair<Key, InstructionProcessor> (&routines)[M]) {
    // Exactly N pairs, none repeated and none out of range, must fill all N slots, so no separate
    // scan for empty entries is needed.
    static_assert(M == N, "one routine per table entry");
    std::array<InstructionProcessor, N> table{};
    for (const auto& [key, routine] : routines) {
        // The key's enum value is the table index, so an Opcode whose value reaches N is rejected
        // by the check below.
        const auto index = static_cast<size_t>(key);
        // A repeated key leaves another entry empty; both faults end constant evaluation.
        if (index >= N || table[index] != nullptr) throw "opcode listed twice or out of range";
        table[index] = routine;
    }
    return table;
}
} // namespace

// constinit requires the table to be fully built at compile time, so dispatch through it is valid
// even from code that runs during static initialisation.
constinit const std::array<InstructionProcessor, NumberOfOpcodes> InstructionProcessorTable =
    BuildTable<NumberOfOpcodes>(Routines);
constinit const std::array<InstructionProcessor, 8> MOVProcessorTable = BuildTable<8>(MoveRoutines);

} // namespace V32
