/*
 * Carries data both ways for the fuzz harnesses: raw input bytes become fields, UTF-16 text and
 * code page numbers, and values become printable ASCII for failure messages. Decoding accepts
 * every byte string, so no input is lost to malformed UTF-8. Fail ends the process, so a failed
 * property is seen as a crash.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>

namespace quorvel::fuzz {

namespace {

// The bounds test comes first, so a sequence cut off by the end of the input counts as malformed
// instead of being read past.
bool IsContinuation(std::string_view bytes, std::size_t at) {
  return at < bytes.size() && (static_cast<unsigned char>(bytes[at]) & 0xC0u) == 0x80u;
}

// Does no bounds check; call it only after IsContinuation has accepted the same position.
unsigned ContinuationBits(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) & 0x3Fu;
}

std::string Hex(unsigned value, int digits) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kDigits[(value >> shift) & 15u]);
  return out;
}

}  // namespace

void Fail(const char* file, int line, const char* condition, const std::string& detail) {
  std::fprintf(stderr, "\n%s:%d: property failed: %s\n  %s\n", file, line, condition, detail.c_str());
  std::fflush(stderr);
  std::abort();
}

// Malformed input never fails: a byte that starts no valid sequence becomes the code unit of the
// same value, and decoding resumes at the next byte. The reserve suffices because no sequence
// yields more units than it has bytes.
std::u16string TextFromBytes(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const unsigned lead = static_cast<unsigned char>(bytes[at]);
    if (lead >= 0xC2 && lead <= 0xDF && IsContinuation(bytes, at + 1)) {
      text.push_back(static_cast<char16_t>(((lead & 0x1Fu) << 6) | ContinuationBits(bytes, at + 1)));
      at += 2;
      continue;
    }
    if (lead >= 0xE0 && lead <= 0xEF && IsContinuation(bytes, at + 1) && IsContinuation(bytes, at + 2)) {
      const unsigned code =
          ((lead & 0x0Fu) << 12) | (ContinuationBits(bytes, at + 1) << 6) | ContinuationBits(bytes, at + 2);
      // Refuses overlong forms: E0 80 80 would give 0, so it falls through and comes out as three
      // separate units. Surrogate values pass, so ED A0 80 gives a lone 0xD800.
      if (code >= 0x800) {
        text.push_back(static_cast<char16_t>(code));
        at += 3;
        continue;
      }
    }
    if (lead >= 0xF0 && lead <= 0xF4 && IsContinuation(bytes, at + 1) && IsContinuation(bytes, at + 2) &&
        IsContinuation(bytes, at + 3)) {
      const unsigned code = ((lead & 0x07u) << 18) | (ContinuationBits(bytes, at + 1) << 12) |
                            (ContinuationBits(bytes, at + 2) << 6) | ContinuationBits(bytes, at + 3);
      if (code >= 0x10000 && code <= 0x10FFFF) {
        // U+1F600 leaves 0xF600 after the subtraction, which splits into 0xD83D and 0xDE00.
        text.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
        text.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FFu)));
        at += 4;
        continue;
      }
    }
    text.push_back(static_cast<char16_t>(lead));
    ++at;
  }
  return text;
}

// The last field takes the whole remainder, separators included: "a,b,c" with a limit of 2 gives
// "a" and "b,c". There is at least one field, even for empty input, so callers may read the first
// unchecked. The fields view the caller's bytes and must not outlive them.
std::vector<std::string_view> Fields(std::string_view bytes, char separator, std::size_t most) {
  std::vector<std::string_view> fields;
  while (fields.size() + 1 < most) {
    const std::size_t end = bytes.find(separator);
    if (end == std::string_view::npos) break;
    fields.push_back(bytes.substr(0, end));
    bytes.remove_prefix(end + 1);
  }
  fields.push_back(bytes);
  return fields;
}

platform::CodePage AnsiCodePageOf(char selector) {
  switch (selector) {
    case '1':
      return 1252;
    case '8':
      return 850;
    case 'u':
      return 65001;
    default: {
      constexpr platform::CodePage kPages[] = {1252, 850, 65001};
      // The cast keeps the index from going negative where char is signed.
      return kPages[static_cast<unsigned char>(selector) % 3];
    }
  }
}

std::u16string AsciiCaseFlipped(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) c = static_cast<char16_t>(c ^ 0x20);
  }
  return out;
}

std::string LowBytes(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char16_t c : text) out.push_back(static_cast<char>(c & 0xFF));
  return out;
}

// Long texts show their head and tail: a failure should fit on a screen.
constexpr std::size_t kShown = 96;

std::string Show(std::u16string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.size() > 2 * kShown && i == kShown) {
      out += "...";
      // The unit at the new index is shown in this same pass, so 200 units print 0 to 95 and 104
      // to 199.
      i = text.size() - kShown;
    }
    const char16_t c = text[i];
    if (c >= 0x20 && c < 0x7F && c != u'\\' && c != u'"') {
      out.push_back(static_cast<char>(c));
    } else {
      out += "\\u" + Hex(c, 4);
    }
  }
  return out + "\" (" + std::to_string(text.size()) + " units)";
}

std::string ShowBytes(std::string_view bytes) {
  std::string out = "\"";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes.size() > 2 * kShown && i == kShown) {
      out += "...";
      i = bytes.size() - kShown;
    }
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
      out.push_back(static_cast<char>(c));
    } else {
      out += "\\x" + Hex(c, 2);
    }
  }
  return out + "\" (" + std::to_string(bytes.size()) + " bytes)";
}

std::string FirstDifference(std::u16string_view a, std::u16string_view b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  // Since `at` never exceeds either length, both substr calls stay in range, even when one text is
  // a prefix of the other.
  const std::size_t from = at < 8 ? 0 : at - 8;
  return "they part at " + std::to_string(at) + ": " + Show(a.substr(from, 24)) + " and " +
         Show(b.substr(from, 24));
}

}  // namespace quorvel::fuzz
