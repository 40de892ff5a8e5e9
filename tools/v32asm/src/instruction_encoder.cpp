/*
 * Checks parsed operands against the operand form in an opcode's table entry and builds the
 * instruction word, plus any immediate or port still in source form. encodeInstruction builds a
 * one-shot Encoder, and encode() dispatches on the form. The form helpers fill x_, y_, mode_ and
 * result_, or report the problem through SourceLine::fail, which throws AssemblyError. The word is
 * packed only after the helper has run. Its immediate flag is set exactly when result_.immediate
 * holds a value, which tells the caller whether a second word follows.
 */
#include "tools/v32asm/src/instruction_encoder.h"

#include <string>

namespace v32asm::detail {

namespace {
using V32::MoveMode;
using V32::OperandForm;

// Names an operand kind for the "must be ..., not ..." messages built by wrongKind.
std::string describe(OperandKind kind) {
    switch (kind) {
    case OperandKind::Register: return "a register";
    case OperandKind::Value: return "a value";
    case OperandKind::Address: return "an absolute address";
    case OperandKind::RegisterAddress: return "a register address";
    }
    return {};
}

class Encoder {
  public:
    Encoder(const V32::OpcodeInfo& opcode, std::span<const Operand> operands, const SourceLine& where)
        : opcode_(opcode), operands_(operands), where_(where) {}

    // The form handler must run before the word is packed, because it sets the fields and the
    // optional immediate that Encode reads.
    EncodedInstruction encode() {
        switch (opcode_.Form) {
        case OperandForm::None: expectCount(0); break;
        case OperandForm::Target: target(); break;
        case OperandForm::RegisterAndValue:
            expectCount(2);
            x_ = reg(0);
            registerOrValue(1);
            break;
        case OperandForm::Register:
            expectCount(1);
            x_ = reg(0);
            break;
        case OperandForm::TwoRegisters:
            expectCount(2);
            x_ = reg(0);
            y_ = reg(1);
            break;
        case OperandForm::Lea: lea(); break;
        case OperandForm::Move: move(); break;
        case OperandForm::PortIn:
            expectCount(2);
            x_ = reg(0);
            port(1);
            break;
        case OperandForm::PortOut:
            expectCount(2);
            port(0);
            registerOrValue(1);
            break;
        }
        // For every form except Move, mode_ keeps its default. The last argument leaves the port
        // field at 0.
        result_.word = V32::InstructionFields::Encode(opcode_.Code, result_.immediate.has_value(), x_, y_,
                                                      static_cast<int>(mode_), 0);
        return result_;
    }

  private:
    // fail throws, so callers index operands_ directly once the count has passed.
    void expectCount(size_t count) const {
        if (operands_.size() == count) return;
        const std::string expected = count == 0   ? "no operands"
                                     : count == 1 ? "1 operand"
                                                  : std::to_string(count) + " operands";
        // For example, "RET R1" on a no-operand form gives "RET expects no operands, found 1".
        where_.fail(std::string(opcode_.Mnemonic) + " expects " + expected + ", found " +
                    std::to_string(operands_.size()));
    }

    [[noreturn]] void wrongKind(size_t index, const std::string& expected) const {
        where_.fail(std::string(opcode_.Mnemonic) + " operand " + std::to_string(index + 1) + " must be " +
                    expected + ", not " + describe(operands_[index].kind));
    }

    // Returns the register number of the operand at index, and throws if it is not a register.
    int reg(size_t index) const {
        if (operands_[index].kind != OperandKind::Register) wrongKind(index, "a register");
        return operands_[index].reg;
    }

    // Puts a register in Y or a value in the following immediate word. The disassembler mirrors
    // this by printing Y or the immediate, depending on the flag.
    void registerOrValue(size_t index) {
        const Operand& operand = operands_[index];
        if (operand.kind == OperandKind::Register)
            y_ = operand.reg;
        else if (operand.kind == OperandKind::Value)
            result_.immediate = operand.value;
        else
            wrongKind(index, "a register or a value");
    }

    // The port must be written as a value such as a number or a name. It stays unresolved in
    // result_.port.
    void port(size_t index) {
        if (operands_[index].kind != OperandKind::Value) wrongKind(index, "a port");
        result_.port = operands_[index].value;
    }

    // An absent value, as in [R2], leaves the immediate empty. No extra word is then emitted and
    // the address flag stays false.
    void address(const std::optional<ValueText>& value) {
        result_.immediate = value;
        result_.immediateIsAddress = value.has_value();
    }

    // JMP and CALL take a register target from X, unlike JT and JF.
    void target() {
        expectCount(1);
        // A register target goes in X. A value becomes the immediate word.
        if (operands_[0].kind == OperandKind::Register)
            x_ = operands_[0].reg;
        else if (operands_[0].kind == OperandKind::Value)
            result_.immediate = operands_[0].value;
        else
            wrongKind(0, "a register or a value");
    }

    // "LEA R1, [R2+3]" gives X=1, Y=2 and immediate 3. "LEA R1, [R2]" has no immediate, and the
    // disassembler picks between the two shapes by that flag.
    void lea() {
        expectCount(2);
        x_ = reg(0);
        if (operands_[1].kind != OperandKind::RegisterAddress)
            wrongKind(1, "a register address such as [R2+3]");
        y_ = operands_[1].reg;
        address(operands_[1].value);
    }

    void move() {
        expectCount(2);
        const Operand& to = operands_[0];
        const Operand& from = operands_[1];
        switch (to.kind) {
        case OperandKind::Register: moveIntoRegister(to.reg, from); return;
        // wrongKind never returns, so this case cannot run on into the Address case.
        case OperandKind::Value: wrongKind(0, "a register or a memory operand");
        case OperandKind::Address:
            y_ = reg(1);
            mode_ = MoveMode::ImmAddFromReg;
            address(to.value);
            return;
        case OperandKind::RegisterAddress:
            x_ = to.reg;
            y_ = reg(1);
            // "MOV [R3+4], R1" gives X=3, Y=1, AddOffFromReg and immediate 4. "MOV [R3], R1" takes
            // RegAddFromReg with no immediate.
            mode_ = to.value ? MoveMode::AddOffFromReg : MoveMode::RegAddFromReg;
            address(to.value);
            return;
        }
    }

    // "MOV R1, [R2]" gives RegFromRegAdd with Y=2 and no immediate. "MOV R1, [R2-1]" gives
    // RegFromAddOff with offset -1.
    void moveIntoRegister(int target, const Operand& from) {
        x_ = target;
        switch (from.kind) {
        case OperandKind::Value:
            mode_ = MoveMode::RegFromImm;
            result_.immediate = from.value;
            return;
        case OperandKind::Register:
            mode_ = MoveMode::RegFromReg;
            y_ = from.reg;
            return;
        case OperandKind::Address:
            mode_ = MoveMode::RegFromImmAdd;
            address(from.value);
            return;
        case OperandKind::RegisterAddress:
            mode_ = from.value ? MoveMode::RegFromAddOff : MoveMode::RegFromRegAdd;
            y_ = from.reg;
            address(from.value);
            return;
        }
    }

    // The references and the span point into the caller's arguments, so an Encoder must not
    // outlive the call that built it.
    const V32::OpcodeInfo& opcode_;
    std::span<const Operand> operands_;
    const SourceLine& where_;
    int x_ = 0, y_ = 0;
    MoveMode mode_ = MoveMode::RegFromImm;
    EncodedInstruction result_;
};
} // namespace

EncodedInstruction encodeInstruction(const V32::OpcodeInfo& opcode, std::span<const Operand> operands,
                                     const SourceLine& where) {
    // The temporary Encoder lives only for this call, which keeps its references valid.
    return Encoder(opcode, operands, where).encode();
}

} // namespace v32asm::detail
