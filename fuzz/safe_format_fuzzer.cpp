// SafeFormat with random patterns and arguments, and with well-formed ones checked
// against the C library's printf. A formatting that fails gives the pattern with each
// "%s" made one blank; a pattern without "%" comes back as it is; arguments beyond
// the pattern's marks fail; a well-formed pattern gives exactly what printf writes.
//
// Input: one byte for the mode, then fields separated by NUL bytes, as UTF-8.
//   'S'    well-formed: each field is a piece of the pattern: "L" and literal text,
//          "%" for "%%", or a conversion letter (s, d, f, g), flags ("-", "0"), an
//          optional width and "." precision of up to four digits, ":" and the
//          argument ("d-05.3:42" is "%-05.3d" with 42)
//   other  the first field is the pattern; each later one an argument: "s" and a
//          text, "d" and a decimal integer, "f" and a decimal number

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "converting/text.h"
#include "fuzz_support.h"

namespace {

using namespace quorvel;

// The pattern with each "%s" made one blank, scanning left to right.
std::u16string Fallback(std::u16string_view pattern) {
  std::u16string out;
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    if (pattern[at] == u'%' && at + 1 < pattern.size() && pattern[at + 1] == u's') {
      out.push_back(u' ');
      ++at;
    } else {
      out.push_back(pattern[at]);
    }
  }
  return out;
}

// Arguments own their texts; FormatArgument only views them.
struct Arguments {
  std::vector<std::u16string> texts;
  std::vector<FormatArgument> values;

  void AddText(std::u16string text) {
    texts.push_back(std::move(text));
    values.emplace_back(std::u16string_view());  // viewed once every text is in
  }
  void Bind() {
    std::size_t next_text = 0;
    for (FormatArgument& value : values) {
      if (std::holds_alternative<std::u16string_view>(value)) value = std::u16string_view(texts[next_text++]);
    }
  }
};

std::int64_t Integer(std::string_view digits) {
  return std::strtoll(std::string(digits).c_str(), nullptr, 10);
}
double Number(std::string_view digits) { return std::strtod(std::string(digits).c_str(), nullptr); }

std::u16string Widen(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

template <typename Value>
std::string Printf(const std::string& format, Value value) {
  const int size = std::snprintf(nullptr, 0, format.c_str(), value);
  std::string out(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(out.data(), out.size(), format.c_str(), value);
  out.resize(static_cast<std::size_t>(size));
  return out;
}

void CheckWellFormed(const std::vector<std::string_view>& pieces) {
  std::u16string pattern;
  std::string expected;
  Arguments arguments;
  for (const std::string_view piece : pieces) {
    if (piece.empty()) continue;
    const char kind = piece.front();
    if (kind == '%') {
      pattern += u"%%";
      expected += '%';
      continue;
    }
    if (kind != 's' && kind != 'd' && kind != 'f' && kind != 'g') {
      std::string literal;
      for (const char c : piece.substr(1)) {
        if (c != '%' && c >= 0x20 && c < 0x7F) literal.push_back(c);
      }
      pattern += Widen(literal);
      expected += literal;
      continue;
    }
    std::size_t at = 1;
    std::string specifier = "%";
    while (at < piece.size() && (piece[at] == '-' || piece[at] == '0')) specifier.push_back(piece[at++]);
    for (int digits = 0; at < piece.size() && piece[at] >= '0' && piece[at] <= '9' && digits < 4; ++digits) {
      specifier.push_back(piece[at++]);
    }
    // Where a precision is written, and whether it is 0 ("." alone, or "." and zeros).
    std::size_t precision_at = std::string::npos;
    bool zero_precision = false;
    if (at < piece.size() && piece[at] == '.') {
      specifier.push_back(piece[at++]);
      precision_at = specifier.size();
      zero_precision = true;
      for (int digits = 0; at < piece.size() && piece[at] >= '0' && piece[at] <= '9' && digits < 4;
           ++digits) {
        zero_precision = zero_precision && piece[at] == '0';
        specifier.push_back(piece[at++]);
      }
    }
    const std::size_t colon = piece.find(':', at);
    const std::string_view argument =
        colon == std::string_view::npos ? std::string_view() : piece.substr(colon + 1);
    pattern += Widen(specifier) + static_cast<char16_t>(kind);
    switch (kind) {
      case 's': {
        std::string text;
        for (const char c : argument) {
          if (c >= 0x20 && c < 0x7F) text.push_back(c);
        }
        arguments.AddText(Widen(text));
        expected += Printf(specifier + "s", text.c_str());
        break;
      }
      case 'd': {
        const std::int64_t value = Integer(argument);
        arguments.values.emplace_back(value);
        // Where the library parts from printf: the precision is the least number of
        // digits, so a zero keeps its one digit under a precision of 0, where printf
        // writes none.
        const std::string least =
            zero_precision && value == 0 ? specifier.substr(0, precision_at) + "1" : specifier;
        expected += Printf(least + "lld", static_cast<long long>(value));
        break;
      }
      default: {
        const double value = Number(argument);
        arguments.values.emplace_back(value);
        expected += Printf(specifier + kind, value);
        break;
      }
    }
  }
  arguments.Bind();
  const std::u16string formatted = SafeFormat(pattern, arguments.values);
  const auto context = [&] {
    return "pattern " + fuzz::Show(pattern) + " with " + std::to_string(arguments.values.size()) +
           " arguments gave " + fuzz::Show(formatted);
  };
  QUORVEL_FUZZ_CHECK(formatted == Widen(expected), context() + ", printf wrote " + fuzz::ShowBytes(expected) +
                                                       "; " +
                                                       fuzz::FirstDifference(formatted, Widen(expected)));

  // One argument short, or one too many, is a failure.
  if (!arguments.values.empty()) {
    const std::span<const FormatArgument> fewer(arguments.values.data(), arguments.values.size() - 1);
    QUORVEL_FUZZ_CHECK(SafeFormat(pattern, fewer) == Fallback(pattern), context() + ", one argument short");
  }
  std::vector<FormatArgument> more = arguments.values;
  more.emplace_back(std::int64_t{7});
  QUORVEL_FUZZ_CHECK(SafeFormat(pattern, more) == Fallback(pattern), context() + ", one argument over");
}

void CheckAnyPattern(const std::vector<std::string_view>& fields) {
  const std::u16string pattern = fuzz::TextFromBytes(fields[0]);
  Arguments arguments;
  std::size_t text_sizes = 0;
  for (std::size_t i = 1; i < fields.size(); ++i) {
    const std::string_view field = fields[i];
    const std::string_view rest = field.empty() ? field : field.substr(1);
    if (!field.empty() && field.front() == 'd') {
      arguments.values.emplace_back(Integer(rest));
    } else if (!field.empty() && field.front() == 'f') {
      arguments.values.emplace_back(Number(rest));
    } else {
      arguments.AddText(fuzz::TextFromBytes(rest));
      text_sizes += arguments.texts.back().size();
    }
  }
  arguments.Bind();
  const std::u16string formatted = SafeFormat(pattern, arguments.values);
  const auto context = [&] {
    return "pattern " + fuzz::Show(pattern) + " with " + std::to_string(arguments.values.size()) +
           " arguments gave " + fuzz::Show(formatted);
  };
  const std::size_t marks = static_cast<std::size_t>(std::count(pattern.begin(), pattern.end(), u'%'));
  if (marks == 0) QUORVEL_FUZZ_CHECK(formatted == pattern, context());
  if (arguments.values.size() > marks) QUORVEL_FUZZ_CHECK(formatted == Fallback(pattern), context());
  // A field is at most 9999 wide, or the digits of a number: 9999 of precision and
  // the 309 of the largest double before the point.
  QUORVEL_FUZZ_CHECK(formatted.size() <= pattern.size() + text_sizes + marks * (9999 + 330), context());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.empty()) return 0;
  const auto fields = fuzz::Fields(bytes.substr(1), '\0', 32);
  if (bytes.front() == 'S') {
    CheckWellFormed(fields);
  } else {
    CheckAnyPattern(fields);
  }
  return 0;
}
