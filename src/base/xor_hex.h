#pragma once

// The hex text layer: each character becomes two lower-case hexadecimal digits of its
// low byte XOR the matching byte of a repeating key.

#include <string>
#include <string_view>

namespace quorvel {

// XorHexEncode(u"", u"abc") == u"616263". The high byte of every code unit is
// dropped; an empty key leaves the bytes unchanged. The result is twice as long as
// `text`.
std::u16string XorHexEncode(std::u16string_view key, std::u16string_view text);

// XorHexDecode(u"", u"616263") == u"abc". Digits of either case are read; a pair that
// is not two hexadecimal digits reads as 32 (a blank); a last odd digit is ignored.
// Every character of the result is below U+0100. Undoes XorHexEncode under the same
// key for every text whose characters are all below U+0100.
std::u16string XorHexDecode(std::u16string_view key, std::u16string_view hex_text);

}  // namespace quorvel
