// The pairing key phones present: 10 characters drawn uniformly by the system's cryptographic
// random source from 32 that cannot be mistaken for one another when typed from a screen (no l,
// o, 0 or 1), so about 50 bits.
#pragma once

#include <string>
#include <string_view>

namespace veltrano::phonepad {

constexpr std::string_view KeyAlphabet = "abcdefghijkmnpqrstuvwxyz23456789";
constexpr size_t KeyLength = 10;

std::string MakePairingKey();

} // namespace veltrano::phonepad
