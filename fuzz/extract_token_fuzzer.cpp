// ExtractTokenBySet and ExtractToken walking a text from any start position. Each
// token is the text from the position up to the next delimiter, holds none itself,
// and the position moves one past that delimiter, never beyond length + 1; from
// position 1 the tokens are the text without its delimiters; once at the end every
// call gives an empty token; characters above 255 never end a token.
//
// Input: fields separated by NUL bytes, as UTF-8: the text, the delimiter set, the
// start position in decimal, and the delimiter of ExtractToken (its first character).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "converting/text.h"
#include "fuzz_support.h"

namespace {

using namespace quorvel;

std::int32_t Position(std::string_view digits) {
  const long long value = std::strtoll(std::string(digits).c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

bool InSet(const CharSet& set, char16_t c) { return c < set.size() && set.test(c); }

// Walks from `start` to the end, checking every step; returns the tokens joined.
// `context` gives the text of a failure message, built only on failure.
template <typename Context>
std::u16string Walk(std::u16string_view text, std::int32_t start, const CharSet& set,
                    const Context& context) {
  const auto length = static_cast<std::int64_t>(text.size());
  std::int32_t position = start;
  std::u16string joined;
  for (std::int64_t step = 0;; ++step) {
    QUORVEL_FUZZ_CHECK(step <= length + 1, context() + ": no end after " + std::to_string(step) + " steps");
    const std::int64_t from = position < 1 ? 1 : position;
    const std::u16string token = ExtractTokenBySet(text, position, set);
    const auto at = [&] {
      return context() + ", from " + std::to_string(from) + ": token " + fuzz::Show(token) + ", position " +
             std::to_string(position);
    };
    QUORVEL_FUZZ_CHECK(position >= 1 && position <= length + 1, at());
    if (from > length) {
      QUORVEL_FUZZ_CHECK(token.empty() && position == length + 1, at());
      return joined;
    }
    const auto end = static_cast<std::size_t>(from - 1) + token.size();  // 0-based stopper
    QUORVEL_FUZZ_CHECK(text.substr(static_cast<std::size_t>(from - 1), token.size()) == token, at());
    for (const char16_t c : token) QUORVEL_FUZZ_CHECK(!InSet(set, c), at());
    if (end < text.size()) {
      QUORVEL_FUZZ_CHECK(InSet(set, text[end]) && position == static_cast<std::int64_t>(end) + 2, at());
    } else {
      QUORVEL_FUZZ_CHECK(position == length + 1, at());
    }
    joined += token;
    if (position == length + 1) {
      // Used up: further calls give nothing and stay.
      std::int32_t after = position;
      QUORVEL_FUZZ_CHECK(ExtractTokenBySet(text, after, set).empty() && after == position, at());
      return joined;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto fields = fuzz::Fields(bytes, '\0', 4);
  const std::u16string text = fuzz::TextFromBytes(fields[0]);
  const std::u16string set_characters =
      fuzz::TextFromBytes(fields.size() > 1 ? fields[1] : std::string_view());
  const std::int32_t start = fields.size() > 2 ? Position(fields[2]) : 1;
  const std::u16string single = fuzz::TextFromBytes(fields.size() > 3 ? fields[3] : std::string_view());
  const char16_t delimiter = single.empty() ? u',' : single.front();
  const auto context = [&] {
    return "text " + fuzz::Show(text) + ", delimiters " + fuzz::Show(set_characters);
  };

  const CharSet set = CharSetOf(set_characters);
  Walk(text, start, set, [&] { return context() + ", start " + std::to_string(start); });
  std::u16string without_delimiters;
  for (const char16_t c : text) {
    if (!InSet(set, c)) without_delimiters.push_back(c);
  }
  const std::u16string joined = Walk(text, 1, set, [&] { return context() + ", start 1"; });
  QUORVEL_FUZZ_CHECK(joined == without_delimiters, context() + ": the tokens join to " + fuzz::Show(joined));

  // ExtractToken is the set of its one delimiter.
  std::int32_t by_set = start;
  std::int32_t by_char = start;
  const CharSet one = CharSetOf(std::u16string_view(&delimiter, 1));
  for (std::size_t step = 0; step <= text.size() + 1; ++step) {
    const std::u16string expected = ExtractTokenBySet(text, by_set, one);
    const std::u16string token = ExtractToken(text, by_char, delimiter);
    QUORVEL_FUZZ_CHECK(token == expected && by_char == by_set,
                       "text " + fuzz::Show(text) + ", delimiter " +
                           fuzz::Show(std::u16string_view(&delimiter, 1)) + ": " + fuzz::Show(token) +
                           " at " + std::to_string(by_char));
  }
  return 0;
}
