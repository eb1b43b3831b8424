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

}  // namespace quorvel::testing
