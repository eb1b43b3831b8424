// SafeFormat: a small printf of its own, so that a pattern from a translation can
// never make the formatter fail or read an argument it was not given.

#include "converting/text.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <system_error>

namespace quorvel {

namespace {

// Bounds what one specifier can make the formatter allocate.
constexpr int kMaxFieldSize = 9999;

// One parsed specifier: "%-8.3f" gives left_justify, width 8, precision 3 and conversion "f". An
// absent precision stays distinct from a precision of 0, because each conversion has its own
// default for it.
struct Specifier {
  bool left_justify = false;
  bool zero_pad = false;
  int width = 0;
  std::optional<int> precision;
  char16_t conversion = 0;
};

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Reads the digits at `at`, if any; false when they exceed kMaxFieldSize.
bool ReadNumber(std::u16string_view pattern, std::size_t& at, int& value) {
  // With no digit at `at` the result is 0 and still a success, so "%.f" reads as precision 0.
  value = 0;
  while (at < pattern.size() && IsDigit(pattern[at])) {
    value = value * 10 + (pattern[at] - u'0');
    // Tested after each digit, so the value never passes 99999 and cannot overflow however long
    // the run of digits is.
    if (value > kMaxFieldSize) return false;
    ++at;
  }
  return true;
}

// Parses the specifier whose "%" is at `at - 1`; leaves `at` after its conversion.
std::optional<Specifier> ReadSpecifier(std::u16string_view pattern, std::size_t& at) {
  Specifier specifier;
  // Flags may come in either order and repeat. A leading 0 is taken here as a flag, so the width
  // that follows starts with a nonzero digit: "%08d" is zero_pad with width 8.
  for (; at < pattern.size(); ++at) {
    if (pattern[at] == u'-') {
      specifier.left_justify = true;
    } else if (pattern[at] == u'0') {
      specifier.zero_pad = true;
    } else {
      break;
    }
  }
  if (!ReadNumber(pattern, at, specifier.width)) return std::nullopt;
  if (at < pattern.size() && pattern[at] == u'.') {
    ++at;
    int precision = 0;
    if (!ReadNumber(pattern, at, precision)) return std::nullopt;
    specifier.precision = precision;
  }
  // The pattern ended inside the specifier, as in "%5". Any character found here is accepted as
  // the conversion; Format refuses those it does not know.
  if (at >= pattern.size()) return std::nullopt;
  specifier.conversion = pattern[at++];
  return specifier;
}

// Correct for ASCII alone, since each byte becomes one code unit; the number texts given to it
// hold nothing else.
std::u16string Widen(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

// Pads `body` to the width; zeros go between the sign and the digits, as printf puts them.
void AppendField(std::u16string& out, std::u16string_view body, const Specifier& specifier,
                 bool zeros_allowed) {
  const std::size_t width = static_cast<std::size_t>(specifier.width);
  // The comparison keeps the unsigned subtraction from wrapping. A body longer than the width is
  // written whole, never cut.
  const std::size_t fill = body.size() < width ? width - body.size() : 0;
  if (specifier.left_justify) {
    out.append(body);
    out.append(fill, u' ');
  } else if (specifier.zero_pad && zeros_allowed) {
    // For "%06d" and -42 the fill is 3, and the parts go out as "-", "000", "42": "-00042".
    const std::size_t sign = !body.empty() && (body.front() == u'-') ? 1 : 0;
    out.append(body.substr(0, sign));
    out.append(fill, u'0');
    out.append(body.substr(sign));
  } else {
    out.append(fill, u' ');
    out.append(body);
  }
}

// The precision is the least number of digits, the sign not counted: "%.3d" of -7 gives "-007".
std::u16string IntegerBody(std::int64_t value, const Specifier& specifier) {
  return ZeroPaddedDecimalText(value, static_cast<std::size_t>(specifier.precision.value_or(1)));
}

std::optional<std::u16string> FloatBody(double value, const Specifier& specifier) {
  const int precision = specifier.precision.value_or(6);
  // The largest double takes 309 digits before the point.
  std::string buffer(static_cast<std::size_t>(precision) + 330, '\0');
  const auto format = specifier.conversion == u'f' ? std::chars_format::fixed : std::chars_format::general;
  // printf's %g shows at least one significant digit.
  const int digits = specifier.conversion == u'g' && precision == 0 ? 1 : precision;
  // std::to_chars ignores the locale, so the decimal separator is a point on every system. It also
  // reports a buffer that is too small instead of writing past it, and that becomes a failure of
  // the whole format.
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, digits);
  if (result.ec != std::errc{}) return std::nullopt;
  return Widen(std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())));
}

// Walks the pattern once, copying plain text and handing the arguments out in order. Any mismatch
// in syntax, type or number of arguments gives nullopt and drops what was built so far, so the
// caller never sees half a result.
std::optional<std::u16string> Format(std::u16string_view pattern, std::span<const FormatArgument> arguments) {
  std::u16string out;
  out.reserve(pattern.size());
  std::size_t next_argument = 0;
  for (std::size_t at = 0; at < pattern.size();) {
    const std::size_t mark = pattern.find(u'%', at);
    if (mark == std::u16string_view::npos) {
      out.append(pattern.substr(at));
      break;
    }
    out.append(pattern.substr(at, mark - at));
    at = mark + 1;
    // Only an immediate second "%" is a literal percent sign; it uses up no argument.
    if (at < pattern.size() && pattern[at] == u'%') {
      out.push_back(u'%');
      ++at;
      continue;
    }
    const std::optional<Specifier> specifier = ReadSpecifier(pattern, at);
    // The count is tested before the argument is indexed, so a pattern with too many specifiers
    // ends here rather than reading beyond the span.
    if (!specifier || next_argument >= arguments.size()) return std::nullopt;
    const FormatArgument& argument = arguments[next_argument++];
    switch (specifier->conversion) {
      case u's': {
        // std::get_if gives null when the argument holds another type; nothing is converted
        // between types, so "%f" with an integer fails.
        const auto* text = std::get_if<std::u16string_view>(&argument);
        if (text == nullptr) return std::nullopt;
        const std::u16string_view body =
            specifier->precision ? text->substr(0, static_cast<std::size_t>(*specifier->precision)) : *text;
        AppendField(out, body, *specifier, false);
        break;
      }
      case u'd': {
        const auto* number = std::get_if<std::int64_t>(&argument);
        if (number == nullptr) return std::nullopt;
        // As in printf, an explicit precision switches the zero flag off: "%06.3d" of 5 is three
        // blanks and "005".
        AppendField(out, IntegerBody(*number, *specifier), *specifier, !specifier->precision);
        break;
      }
      case u'f':
      case u'g': {
        const auto* number = std::get_if<double>(&argument);
        if (number == nullptr) return std::nullopt;
        const std::optional<std::u16string> body = FloatBody(*number, *specifier);
        if (!body) return std::nullopt;
        // Infinities and NaN are padded with blanks, since zeros before their letters would make
        // no number.
        AppendField(out, *body, *specifier, std::isfinite(*number));
        break;
      }
      default:
        return std::nullopt;
    }
  }
  // Arguments left over are a failure too, so a translation that lost a specifier is noticed.
  if (next_argument != arguments.size()) return std::nullopt;
  return out;
}

// The failure text: the pattern with each "%s" made one blank, scanning left to right.
std::u16string BlankTextSpecifiers(std::u16string_view pattern) {
  std::u16string out;
  out.reserve(pattern.size());
  std::size_t at = 0;
  // Only the exact pair "%s" is replaced; "%d", "%5s" and the rest stay in the text as written.
  for (std::size_t found = pattern.find(u"%s"); found != std::u16string_view::npos;
       found = pattern.find(u"%s", at)) {
    out.append(pattern.substr(at, found - at));
    out.push_back(u' ');
    at = found + 2;
  }
  out.append(pattern.substr(at));
  return out;
}

}  // namespace

// Always gives a text: the formatted one, or the pattern with blanks when Format refuses it.
std::u16string SafeFormat(std::u16string_view pattern, std::span<const FormatArgument> arguments) {
  std::optional<std::u16string> formatted = Format(pattern, arguments);
  return formatted ? std::move(*formatted) : BlankTextSpecifiers(pattern);
}

// The span only borrows the list's elements, which outlive this call, and the result is a string
// of its own.
std::u16string SafeFormat(std::u16string_view pattern, std::initializer_list<FormatArgument> arguments) {
  return SafeFormat(pattern, std::span<const FormatArgument>(arguments.begin(), arguments.size()));
}

}  // namespace quorvel
