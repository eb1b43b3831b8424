// ReplaceTextIgnoreCase against a plain left-to-right scan: at each place where the
// old pattern matches (both upper-cased a code unit at a time), the new pattern goes
// in and the scan resumes after the match; elsewhere the character is kept. Also run
// with an upper-casing that makes "SS" of U+00DF, which changes the length of a text.
//
// Input: one byte (odd: the length-changing upper-casing), then text, old pattern and
// new pattern as UTF-8, separated by NUL bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "converting/text.h"
#include "fake_locale.h"
#include "fuzz_support.h"
#include "installed.h"
#include "platform/locale.h"

namespace {

using namespace quorvel;

class SharpSLocale : public testing::FakeLocale {
 public:
  bool sharp_s_grows = false;

  std::u16string UpperCase(std::u16string_view text) override {
    std::u16string out;
    for (const char16_t c : text) {
      if (sharp_s_grows && c == 0xDF) {
        out += u"SS";
      } else {
        out += FakeLocale::UpperCase(std::u16string_view(&c, 1));
      }
    }
    return out;
  }
};

// A code unit upper-cased on its own; one that would grow stays as it is.
char16_t UpperUnit(platform::Locale& locale, char16_t c) {
  const std::u16string upper = locale.UpperCase(std::u16string_view(&c, 1));
  return upper.size() == 1 ? upper.front() : c;
}

std::u16string Expected(platform::Locale& locale, std::u16string_view text, std::u16string_view old_pattern,
                        std::u16string_view new_pattern) {
  if (text.empty() || old_pattern.empty()) return std::u16string(text);
  std::u16string upper_text;
  for (const char16_t c : text) upper_text.push_back(UpperUnit(locale, c));
  std::u16string upper_pattern;
  for (const char16_t c : old_pattern) upper_pattern.push_back(UpperUnit(locale, c));
  std::u16string out;
  std::size_t at = 0;
  while (at < text.size()) {
    bool match = at + old_pattern.size() <= text.size();
    for (std::size_t k = 0; match && k < old_pattern.size(); ++k)
      match = upper_text[at + k] == upper_pattern[k];
    if (match) {
      out += new_pattern;
      at += old_pattern.size();
    } else {
      out.push_back(text[at++]);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.empty()) return 0;
  testing::Installed<SharpSLocale> locale;
  locale.sharp_s_grows = (bytes.front() & 1) != 0;
  const auto fields = fuzz::Fields(bytes.substr(1), '\0', 3);
  const std::u16string text = fuzz::TextFromBytes(fields[0]);
  const std::u16string old_pattern = fuzz::TextFromBytes(fields.size() > 1 ? fields[1] : std::string_view());
  const std::u16string new_pattern = fuzz::TextFromBytes(fields.size() > 2 ? fields[2] : std::string_view());

  const std::u16string replaced = ReplaceTextIgnoreCase(text, old_pattern, new_pattern);
  const std::u16string expected = Expected(locale, text, old_pattern, new_pattern);
  QUORVEL_FUZZ_CHECK(replaced == expected, "text " + fuzz::Show(text) + ", old " + fuzz::Show(old_pattern) +
                                               ", new " + fuzz::Show(new_pattern) + " gave " +
                                               fuzz::Show(replaced) + ", expected " + fuzz::Show(expected));
  return 0;
}
