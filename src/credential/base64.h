#pragma once

// Base64 with the standard alphabet and "=" padding, no line breaks. The decoder is
// lenient: bytes outside the alphabet read as 63 and are never rejected.

#include <string>
#include <string_view>

#include "platform/error.h"

namespace quorvel {

// Base64Encode("A") == "QQ=="; 4 * ceil(n / 3) bytes; the empty input gives "".
std::string Base64Encode(std::string_view data);

// Base64Decode("QUI=") == "AB". Raises Base64FormatError when the length is 0 or not a
// multiple of 4. "=" counts as padding only as the third or fourth byte of the last
// quartet; when the third is "=", the fourth is not looked at ("QQ=x" reads as "QQ==").
std::string Base64Decode(std::string_view text);

}  // namespace quorvel
