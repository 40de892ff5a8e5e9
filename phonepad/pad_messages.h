// The phone protocol's messages: what a phone's text frame is (a button word, hello or bye),
// the fields of a hello, names made safe to show and to put back into JSON, and the texts the
// server sends (mac, slot, full, kicked). Pure functions of the bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veltrano::phonepad {

enum class MessageKind { ButtonWord, Hello, Bye, Ignored };
MessageKind KindOf(std::string_view payload);

// The decimal word as the C library's atoi reads it, low 16 bits kept.
uint16_t ButtonWord(std::string_view payload);

// Where the value of "key" begins, or -1: the first quoted occurrence of the key, anywhere, must
// be followed by a colon (blanks allowed around it) and a value.
long JsonValue(std::string_view text, std::string_view key);
// The string value of "key", with escaped quotes and backslashes kept and other escapes dropped;
// empty when the key is missing or its value is not a string.
std::string JsonString(std::string_view text, std::string_view key);

// A phone's name as others may see it: no control characters, quotes or backslashes, trimmed,
// at most 16 UTF-16 units (a character straddling the cut stays whole), "Player" when nothing
// is left. Text that is not UTF-8 counts as empty.
std::string CleanName(std::string_view utf8);

// Bytes kept of a phone's id.
constexpr size_t IdLimit = 40;

struct Hello {
    std::string Name; // cleaned
    std::string Id;   // at most 40 bytes; "fd" and the socket number when the phone sent none
    int Kick = -1;    // the slot to take when all are busy, -1 for none
};
Hello ReadHello(std::string_view payload, int fd);

// The computer's name as phones are told it: it goes into a JSON string written without
// escaping, so the characters that would end or escape the string are removed.
std::string AnnouncedName(std::string name);

std::string MacMessage(std::string_view computerName);
std::string SlotMessage(int slot, std::string_view name);
std::string FullMessage(const std::vector<std::pair<int, std::string>>& entries);
std::string KickedMessage(std::string_view byName);

} // namespace veltrano::phonepad
