#pragma once

// The cipher of the older credential code format, which is still read but never
// written. Its start state is derived from a one-character key text.

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel {

// Each code unit in upper-case hexadecimal, at least two digits: u"K" -> u"4B",
// u"\u20AC" -> u"20AC".
std::u16string CharCodesToHex(std::u16string_view text);

// Sum of code * position (1-based), all modulo 65536; the empty text gives 0.
std::uint16_t PositionWeightedSum(std::u16string_view text);

// Deciphers `source` character by character (low bytes only) with the legacy
// multiplier and addend; the start state is PositionWeightedSum(CharCodesToHex(key)).
// The result has as many characters as `source`, all below U+0100.
std::u16string LegacyDecrypt(std::u16string_view source, std::u16string_view key_text);

}  // namespace quorvel
