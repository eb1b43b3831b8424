// The naming helpers of the file unit: cleaning a name, the next name of a numbered
// series, a name unlikely to exist, and a size shown with its unit.

#include "io/io_utils.h"

#include <cmath>
#include <string>

#include "base/path_macros.h"
#include "converting/converting.h"
#include "io/io_internal.h"
#include "io/io_messages.h"
#include "platform/locale.h"
#include "platform/machine.h"
#include "platform/services.h"

namespace quorvel {

namespace {

// In this order: the characters that Windows refuses in a name, then those that
// batch files, shells and macro expansion read as special.
constexpr std::u16string_view kForbiddenCharacters = u"\\/:?*\"!$%<>|'^@\u00B0\u00A3&{}[]#\u00A7";

std::u16string ControlCharacters() {
  std::u16string codes;
  for (char16_t c = 1; c < 32; ++c) codes += c;
  return codes;
}

// The catalogue's word for a unit, without the translator's note after "|".
std::u16string UnitWord(std::u16string_view identifier) {
  return TextBeforeChar(platform::Use<platform::Locale>().Translate(identifier), u'|');
}

// `value` with one decimal, rounded half away from zero, its integer digits grouped
// by three with the locale's thousands separator.
std::u16string OneDecimal(double value) {
  const auto tenths = static_cast<std::int64_t>(std::llround(value * 10));
  const std::u16string integer = DecimalText(tenths / 10);
  const std::u16string separator = platform::Use<platform::Locale>().ThousandSeparator();
  std::u16string grouped;
  for (std::size_t i = 0; i < integer.size(); ++i) {
    if (i > 0 && (integer.size() - i) % 3 == 0) grouped += separator;
    grouped += integer[i];
  }
  return grouped + platform::Use<platform::Locale>().DecimalSeparator() +
         static_cast<char16_t>(u'0' + tenths % 10);
}

// Whether a candidate of the series is taken; a folder of that name, or any answer
// that does not confirm a file, leaves it free.
bool Taken(std::u16string_view candidate) {
  try {
    return io_detail::IsFile(candidate);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

std::u16string TFyxFile::PulisciNomeFile(std::u16string_view nomefile, bool anchespazi,
                                         std::u16string_view AltriCaratteriDaTogliere) {
  static const std::u16string kAlwaysRemoved = std::u16string(kForbiddenCharacters) + ControlCharacters();
  std::u16string removed = kAlwaysRemoved;
  if (anchespazi) removed += u' ';
  removed += AltriCaratteriDaTogliere;
  return RemoveChars(nomefile, removed);
}

std::u16string TFyxFile::NomeFileProgressivo(std::u16string_view nomefile, std::uint8_t ncifre) {
  const std::u16string name = ExpandPathMacros(nomefile);
  const std::u16string_view extension = io_detail::ExtensionOf(name);
  std::u16string_view base = std::u16string_view(name).substr(0, name.size() - extension.size());

  // An earlier answer of this member fed back in gets its counter replaced. Without an
  // extension there is no telling a counter from part of the name, so it stays.
  const std::size_t counter_size = std::size_t{ncifre} + 1;
  if (!extension.empty() && base.size() >= counter_size) {
    const std::u16string_view counter = base.substr(base.size() - counter_size);
    if (counter.front() == u'_' && IsHexString(counter.substr(1))) base.remove_suffix(counter_size);
  }

  const auto candidate = [&](std::uint64_t n) {
    return std::u16string(base) + u"_" + UpperHexText(n, ncifre) + std::u16string(extension);
  };
  std::uint64_t n = 1;
  bool climbing = true;
  for (;;) {
    const bool taken = Taken(candidate(n));
    if (climbing) {
      if (taken) {
        n += 10;
      } else {
        climbing = false;
      }
    }
    // The pass that ends the climb also takes the first step down.
    if (!climbing) {
      if (taken) break;
      --n;
    }
    if (n == 0) break;
  }
  return candidate(n + 1);
}

std::u16string TFyxFile::CreateUniqueFileName(std::u16string_view FileName) {
  const std::u16string_view extension = io_detail::ExtensionOf(FileName);
  const std::u16string_view stem = FileName.substr(0, FileName.size() - extension.size());
  return std::u16string(stem) + u"_" + FormatDateTime(u"nnsszzz", platform::Use<platform::Locale>().Now()) +
         UpperHexText(platform::Use<platform::Machine>().RandomBelow(65535), 4) + std::u16string(extension);
}

std::u16string TFyxFile::GetPrettyFileSize(std::int64_t filesize) {
  constexpr std::int64_t kTenMiB = 0xA00000;
  constexpr std::int64_t kTenGiB = 0x280000000;
  const auto size = static_cast<double>(filesize);
  if (filesize < 10000) return DecimalText(filesize) + u" " + UnitWord(io_messages::kBytesWord);
  if (filesize <= kTenMiB) return OneDecimal(size / 1024) + u" " + UnitWord(io_messages::kKilobytesWord);
  if (filesize <= kTenGiB) {
    return OneDecimal(size / 1024 / 1024) + u" " + UnitWord(io_messages::kMegabytesWord);
  }
  return OneDecimal(size / 1024 / 1024 / 1024) + u" " + UnitWord(io_messages::kGigabytesWord);
}

std::u16string TFyxFile::GetPrettyFileSize(std::u16string_view FileName) {
  return GetPrettyFileSize(io_detail::SizeOf(ExpandPathMacros(FileName)));
}

}  // namespace quorvel
