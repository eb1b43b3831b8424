#include "plain/utf8.h"

#include <cstddef>

namespace quorvel::plain {

namespace {

// One character: its code point and the bytes it takes; no bytes when `bytes` does not
// begin with a well-formed sequence.
struct Sequence {
  char32_t code_point = 0;
  std::size_t length = 0;
};

// The sequence at `at`, which is inside `bytes`.
Sequence SequenceAt(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t trail = 0;
  char32_t code_point = 0;
  // The range of the first trail byte, which rules out overlong forms, surrogates and
  // values above U+10FFFF; the later trail bytes take any of 0x80 to 0xBF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1;
    code_point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail = 2;
    code_point = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3;
    code_point = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {};
  }
  if (bytes.size() - at - 1 < trail) return {};
  for (std::size_t k = 1; k <= trail; ++k) {
    const auto next = static_cast<unsigned char>(bytes[at + k]);
    if (k == 1 ? next < low || next > high : (next & 0xC0u) != 0x80u) return {};
    code_point = (code_point << 6u) | (next & 0x3Fu);
  }
  return {code_point, trail + 1};
}

}  // namespace

bool IsUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = SequenceAt(bytes, at).length;
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::optional<std::u16string> Utf16FromUtf8(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const Sequence sequence = SequenceAt(bytes, at);
    if (sequence.length == 0) return std::nullopt;
    char32_t c = sequence.code_point;
    if (c >= 0x10000) {
      c -= 0x10000;
      text.push_back(static_cast<char16_t>(0xD800 + (c >> 10u)));
      text.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FFu)));
    } else {
      text.push_back(static_cast<char16_t>(c));
    }
    at += sequence.length;
  }
  return text;
}

}  // namespace quorvel::plain
