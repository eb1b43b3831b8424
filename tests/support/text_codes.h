#pragma once

#include <string>
#include <string_view>

namespace quorvel::testing {

// Renders code units as numbers so a failing comparison shows what differs.
inline std::string Codes(std::u16string_view text) {
  std::string out;
  for (const char16_t unit : text) out += std::to_string(static_cast<unsigned>(unit)) + ' ';
  return out;
}

// `text` as UTF-16 units, with or without the byte-order mark.
inline std::string Utf16(std::u16string_view text, bool big_endian, bool mark) {
  std::string out;
  if (mark) out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    out += big_endian ? high : low;
    out += big_endian ? low : high;
  }
  return out;
}

}  // namespace quorvel::testing
