// Two passes: the first reads every line, lays out the words and records labels and
// constants; values that may name a later label are left as fixups, which the second pass
// resolves once every name is known.
#include "v32asm/assembler.h"

#include <algorithm>
#include <bit>
#include <optional>

#include "tools/v32asm/src/instruction_encoder.h"
#include "tools/v32asm/src/symbol_table.h"
#include "v32asm/rom.h"

namespace v32asm {

// what() carries the whole 'line N: reason' text for callers that print the exception as it is.
// line() and reason() stay separate for callers that format their own message.
AssemblyError::AssemblyError(int line, const std::string& reason)
    : std::runtime_error("line " + std::to_string(line) + ": " + reason), line_(line), reason_(reason) {}

namespace {
using namespace detail;

enum class FixupKind { Value, Address, Port, IntegerData, FloatData };

// A word whose value waits for the second pass. index is its place in program_.words, line is kept
// for error messages, and value is the text still to be resolved.
struct Fixup {
    size_t index;
    int line;
    FixupKind kind;
    ValueText value;
};

class Assembler {
  public:
    explicit Assembler(uint32_t base) : base_(base) {}

    // The loop lets several labels share a line before one instruction or directive, as in 'start:
    // loop: NOP'. Each label gets the address of the next word emitted. Both the instruction path
    // and the directive path consume the rest of the line and return.
    void readLine(std::string_view text, int number) {
        LineScanner scanner(text, number);
        while (!scanner.atEnd()) {
            if (scanner.accept('.')) return directive(scanner);
            const std::string_view name = scanner.identifier();
            if (name.empty())
                scanner.fail("expected a label, an instruction or a directive, found " +
                             scanner.describeNext());
            if (!scanner.accept(':')) return instruction(name, scanner);
            symbols_.define(name, {address(), false}, scanner);
        }
    }

    // Fixups are resolved in the order they were recorded, and program_ is moved out. finish is
    // therefore called once, after the last readLine.
    Program finish() {
        for (const Fixup& fixup : fixups_)
            resolve(fixup);
        return std::move(program_);
    }

  private:
    // Addresses count words, not bytes. With base 0x20000000 and three words emitted, the next
    // word is at 0x20000003.
    uint32_t address() const { return base_ + static_cast<uint32_t>(program_.words.size()); }

    // The index is taken before the zero placeholder is pushed, so it points at that placeholder.
    void emitLater(FixupKind kind, const ValueText& value, const LineScanner& where) {
        fixups_.push_back({program_.words.size(), where.number(), kind, value});
        program_.words.push_back(0);
    }

    void instruction(std::string_view mnemonic, LineScanner& scanner) {
        const auto opcode = std::ranges::find_if(V32::OpcodeTable, [&](const V32::OpcodeInfo& info) {
            return equalsIgnoringCase(info.Mnemonic, mnemonic);
        });
        if (opcode == V32::OpcodeTable.end())
            scanner.fail("unknown instruction '" + std::string(mnemonic) + "'");
        const std::vector<Operand> operands = parseOperands(scanner);
        const EncodedInstruction encoded = encodeInstruction(*opcode, operands, scanner);
        // A port fixup points at the instruction word itself, recorded before the push, and
        // resolve ORs the port bits into the encoded word.
        if (encoded.port)
            fixups_.push_back({program_.words.size(), scanner.number(), FixupKind::Port, *encoded.port});
        program_.words.push_back(encoded.word);
        // The immediate goes in the word right after the instruction. Addresses get their own
        // kind, so a float there is rejected.
        if (encoded.immediate)
            emitLater(encoded.immediateIsAddress ? FixupKind::Address : FixupKind::Value, *encoded.immediate,
                      scanner);
    }

    void directive(LineScanner& scanner) {
        using Handler = void (Assembler::*)(LineScanner&);
        struct Directive {
            std::string_view name;
            Handler handler;
        };
        static constexpr Directive Directives[] = {
            {"define", &Assembler::define},     {"integer", &Assembler::integers},
            {"float", &Assembler::floats},      {"string", &Assembler::string},
            {"title", &Assembler::title},       {"version", &Assembler::version},
            {"revision", &Assembler::revision}, {"texture", &Assembler::texture},
            {"sound", &Assembler::sound},
        };
        const std::string_view name = scanner.identifier();
        const auto found = std::ranges::find_if(
            Directives, [&](const Directive& directive) { return equalsIgnoringCase(directive.name, name); });
        if (name.empty() || found == std::end(Directives))
            scanner.fail("unknown directive '." + std::string(name) + "'");
        (this->*found->handler)(scanner);
        // Every directive must use the whole line, so any text after its arguments is an error.
        scanner.expectEnd();
    }

    // A constant's value is worked out where it is defined, from names defined above it.
    void define(LineScanner& scanner) {
        const std::string_view name = scanner.identifier();
        if (name.empty()) scanner.fail("'.define' expects a name and a value");
        const Number value = symbols_.value(parseValue(scanner), scanner);
        symbols_.define(name, value, scanner);
    }

    // Takes a comma-separated list, one word per value. Each value is deferred, so data may name
    // labels defined further down.
    void data(LineScanner& scanner, FixupKind kind) {
        do {
            emitLater(kind, parseValue(scanner), scanner);
        } while (scanner.accept(','));
    }
    void integers(LineScanner& scanner) { data(scanner, FixupKind::IntegerData); }
    void floats(LineScanner& scanner) { data(scanner, FixupKind::FloatData); }

    // One word per byte, then a zero word to end the string.
    void string(LineScanner& scanner) {
        // The cast keeps bytes from 0x80 up as 128 to 255, instead of sign-extending them across
        // the whole word.
        for (const char c : scanner.string())
            program_.words.push_back(static_cast<unsigned char>(c));
        program_.words.push_back(0);
    }

    void title(LineScanner& scanner) {
        once(titleLine_, "title", scanner);
        program_.title = scanner.string();
        if (program_.title.size() > MaximumTitleLength)
            scanner.fail("the title is longer than " + std::to_string(MaximumTitleLength) + " bytes");
    }

    void version(LineScanner& scanner) {
        once(versionLine_, "version", scanner);
        program_.version = integerSetting(scanner);
    }

    void revision(LineScanner& scanner) {
        once(revisionLine_, "revision", scanner);
        program_.revision = integerSetting(scanner);
    }

    // Only the path and the line are kept, and loadRomContents reads the files later, in the order
    // given.
    void texture(LineScanner& scanner) { program_.textures.push_back({scanner.string(), scanner.number()}); }
    void sound(LineScanner& scanner) { program_.sounds.push_back({scanner.string(), scanner.number()}); }

    // The first line a setting appears on is remembered, so a repeat can name that line in the
    // error.
    void once(std::optional<int>& givenOn, std::string_view name, const LineScanner& scanner) {
        if (givenOn)
            scanner.fail("'." + std::string(name) + "' is already given on line " + std::to_string(*givenOn));
        givenOn = scanner.number();
    }

    uint32_t integerSetting(LineScanner& scanner) {
        const Number value = symbols_.value(parseValue(scanner), scanner);
        if (value.isFloat) scanner.fail("expected an integer, not a float");
        return value.bits;
    }

    void resolve(const Fixup& fixup) {
        const SourceLine where(fixup.line);
        uint32_t& word = program_.words[fixup.index];
        if (fixup.kind == FixupKind::Port) {
            word |= symbols_.port(fixup.value, where);
            return;
        }
        // Value fixups accept integers and floats alike, while address and integer-data fixups
        // reject floats.
        const Number value = symbols_.value(fixup.value, where);
        if (value.isFloat && fixup.kind == FixupKind::Address)
            where.fail("a memory address or offset must be an integer, not a float");
        if (value.isFloat && fixup.kind == FixupKind::IntegerData)
            where.fail("'.integer' data must be integers, not floats");
        word = value.bits;
        // An integer given to .float is read as signed and converted. So 3 is stored as the bits
        // of 3.0f, and a value whose bits are all ones is stored as -1.0f.
        if (!value.isFloat && fixup.kind == FixupKind::FloatData)
            word = std::bit_cast<uint32_t>(static_cast<float>(static_cast<int32_t>(value.bits)));
    }

    uint32_t base_;
    Program program_;
    SymbolTable symbols_;
    std::vector<Fixup> fixups_;
    std::optional<int> titleLine_, versionLine_, revisionLine_;
};
} // namespace

Program assembleProgram(std::string_view source, uint32_t base) {
    Assembler assembler(base);
    int number = 1;
    // The condition start <= size makes a last line without a newline count, and a source ending
    // in '\n' also yields one final empty line. For 'a\nb' the lines are 1 'a' and 2 'b', and the
    // last one ends where find returns npos.
    for (size_t start = 0; start <= source.size(); ++number) {
        const size_t end = std::min(source.find('\n', start), source.size());
        std::string_view line = source.substr(start, end - start);
        // Dropping a trailing carriage return lets files with CRLF line ends assemble like the
        // rest.
        if (line.ends_with('\r')) line.remove_suffix(1);
        assembler.readLine(line, number);
        start = end + 1;
    }
    return assembler.finish();
}

std::vector<uint32_t> assemble(std::string_view source, uint32_t base) {
    return assembleProgram(source, base).words;
}

} // namespace v32asm
